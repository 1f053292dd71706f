#pragma once
#include <cstdint>
#include <string>

#include "client/ecs/NetworkContext.h"
#include "client/services/language/ILocalisedView.h"
#include "platform/engine/Component.h"
#include "platform/engine/fwd.h"

class Contexts;

// The lobby's video button and reward panel. The button is interactable exactly while a rewarded video
// is loaded and the server allows more videos today; a tap asks for the video. Every "video_fetch"
// answer sets the button's text ("Watch video and get {0} chips") and the count, and when it paid
// something, the lobby's chips ("chips" LongVar) and the reward panel with the amount.
//
// For the lobby's builder: make the top bar's button and its description label (and, if it wants, a
// label for the videos left today), then
//   AdsUiController::Build(engine, canvas, button, description, remainingLabel);
// which makes the reward panel ("Canvas/VideoRewardPanel", hidden) and this controller
// ("Canvas/AdsUiController") and binds the button's tap to RewardedAdsClick. Build it before the
// toast and loading overlay, so those stay on top.
class AdsUiController final : public engine::Component, public IAnyObjectVarListener, public ILocalisedView {
 public:
  static AdsUiController& Build(engine::Engine& engine, engine::Object& canvas, engine::Button& videoButton,
                                engine::Label& buttonDescription, engine::Label* remainingLabel = nullptr);

  engine::Button* videoButton = nullptr;
  engine::Object* rewardPanel = nullptr;
  engine::Label* buttonDescription = nullptr;
  engine::Label* rewardDescription = nullptr;
  engine::Label* remainingLabel = nullptr;  // "{0} videos left today", when the lobby has one
  std::int32_t remainingVideoCount = 0;
  std::int64_t nextReward = -1;  // from the last answer; -1 until one came
  std::int64_t lastReward = 0;

  void RewardedAdsClick();
  void OnAnyObjectVar(NetworkEntity* entity, const std::string& key, const ParamObjectPtr& value) override;
  // The contexts it reads and writes; the shared ones unless a test gives others.
  void SetContexts(Contexts& contexts) { _contexts = &contexts; }
  // Writes the texts of the last answer again in the language now chosen.
  void Relabel() override;

 protected:
  void Start() override;
  void FixedUpdate() override;

 private:
  Contexts& contexts() const;
  Contexts* _contexts = nullptr;
};
