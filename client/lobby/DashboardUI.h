#pragma once
#include "client/ecs/NetworkContext.h"
#include "client/lobby/Contests.h"
#include "platform/engine/Component.h"

namespace engine {
class Label;
}
class GameScrollView;

// The lobby's frame: routes contest clicks to the contest panel, keeps the pending-transfer badge and
// hands "video_request" to the adverts. The back key goes through the scene's BackKeyRouter.
class DashboardUI final : public engine::Component,
                          public IAnyObjectVarListener,
                          public IAnyArrayVarListener {
 public:
  // The most recently created lobby; the carousel's cells route their clicks through it.
  static DashboardUI* Instance;

  engine::Label* badgeCounter = nullptr;  // hidden (its object) while the count is 0 or less
  GameScrollView* games = nullptr;

  void OnGameItemClick(const Contests& contest);
  void StartTeenPatti(double contestId);
  void PlayButtonClick();
  // The lobby's play button: the contest in the middle of the carousel, as if its card was clicked.
  void EnterCentredContest();

  void OnAnyObjectVar(NetworkEntity* entity, const std::string& key, const ParamObjectPtr& value) override;
  // The pending list also counts the requests waiting for this player's answer.
  void OnAnyArrayVar(NetworkEntity* entity, const std::string& name, const ParamArrayPtr& value) override;
  void SetBadge(std::int64_t count);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};
