/*
 * Runs the video button and the reward panel from the server's "video_fetch" answers. Build
 * creates the hidden panel and wires the controller to widgets it is given; Start subscribes to
 * the network context. An answer updates the stored reward and remaining count, then the labels,
 * and opens the panel if something was paid. A click only creates a request entity, so the amounts
 * shown come from the server and not from the click.
 */
#include "client/ads/AdsUiController.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "client/ads/AdsExtensions.h"
#include "client/ads/VideoRewardsVM.h"
#include "client/ecs/AdsContext.h"
#include "client/ecs/Contexts.h"
#include "client/services/language/LanguageManager.h"
#include "client/services/screens/BackKeyDialog.h"
#include "client/services/screens/ScreenKit.h"
#include "platform/engine/Button.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Image.h"
#include "platform/engine/Label.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "protocol/ParamObject.h"

namespace {

// Fills the first "{0}" only: "{0} videos left today" with 3 gives "3 videos left today".
std::string WithNumber(std::string text, long long value) {
  if (const auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(value));
  return text;
}

}  // namespace

AdsUiController& AdsUiController::Build(engine::Engine& engine, engine::Object& canvas,
                                        engine::Button& videoButton, engine::Label& buttonDescription,
                                        engine::Label* remainingLabel) {
  engine::Object& panel = screenkit::Stretched(engine, canvas, "VideoRewardPanel");
  panel.AddComponent<engine::Image>().color = screenkit::kShade;
  engine::Image& card = screenkit::Box(engine, panel, "Card", 390, 210, 500, 300, screenkit::kFeltDark, 24);
  engine::Object& c = card.GetObject();
  screenkit::LocalText(engine, c, "Title", 0, 24, 500, 50, "title_video_reward", "Video Reward", 34,
                       screenkit::kGold);
  engine::Label& description = screenkit::Text(engine, c, "Description", 30, 90, 440, 110, "", 24);
  description.Block().SetWrap(true);
  engine::Button& ok = screenkit::LocalButton(engine, c, "btnOk", 170, 216, 160, 56, "btn_ok", "OK");
  // The panel is hidden, not destroyed, so the same one can open again for the next reward.
  ok.onClick.AddListener([&panel] { panel.SetActive(false); });
  panel.AddComponent<BackKeyDialog>();
  panel.SetActive(false);

  auto& controller = engine.CreateObject("AdsUiController", &canvas).AddComponent<AdsUiController>();
  controller.videoButton = &videoButton;
  controller.rewardPanel = &panel;
  controller.buttonDescription = &buttonDescription;
  controller.rewardDescription = &description;
  controller.remainingLabel = remainingLabel;
  // Off until FixedUpdate finds both a loaded video and a remaining count above zero.
  videoButton.interactable = false;
  videoButton.onClick.AddListener([&controller] { controller.RewardedAdsClick(); });
  return controller;
}

Contexts& AdsUiController::contexts() const {
  return _contexts != nullptr ? *_contexts : Contexts::sharedInstance();
}

void AdsUiController::Start() {
  // This listener hears of object variables under other keys as well, hence the key check in
  // OnAnyObjectVar.
  contexts().network.CreateEntity()->AddAnyObjectVarListener(this);
}

void AdsUiController::FixedUpdate() {
  if (videoButton != nullptr)
    videoButton->interactable = contexts().ads.isRewardedReady() && remainingVideoCount > 0;
}

void AdsUiController::RewardedAdsClick() {
  features::ads::Extensions::CreateShowRewardedVideoEntity(contexts().ads);
}

// Rebuilds the texts from the stored numbers, not from an answer, so it can run at any time. The
// null checks allow for labels a screen does not have.
void AdsUiController::Relabel() {
  if (nextReward < 0) return;  // no answer yet: the builder's text stands
  if (buttonDescription != nullptr)
    buttonDescription->SetText(WithNumber(
        LanguageManager::GetString("btn_watch_video", "Watch video and get {0} chips"), nextReward));
  if (remainingLabel != nullptr)
    remainingLabel->SetText(WithNumber(LanguageManager::GetString("ads_videos_left", "{0} videos left today"),
                                       std::max(0, remainingVideoCount)));
  if (rewardDescription != nullptr && lastReward > 0)
    rewardDescription->SetText(
        WithNumber(LanguageManager::GetString("msg_video_reward",
                                              "Congratulations!! You earned video reward of {0} coins."),
                   lastReward));
}

void AdsUiController::OnAnyObjectVar(NetworkEntity* entity, const std::string& key,
                                     const ParamObjectPtr& value) {
  if (key != "video_fetch") return;
  // Marked before parsing, so an unreadable answer is used up too.
  entity->isDestroy(true);
  const std::string* text = value ? value->FindUtfString("value") : nullptr;
  features::ads::ui::VideoRewardsVM vm;
  // A missing text and malformed JSON end in the same catch. Parsing fills the local vm, so a
  // failure halfway leaves the stored numbers as they were.
  try {
    if (text == nullptr) throw engine::jsonrecord::Error("no \"value\" text");
    nlohmann::json::parse(*text).get_to(vm);
  } catch (const std::exception& e) {
    engine::Log::Error("video_fetch: the server's answer is unreadable ({}); nothing changes", e.what());
    return;
  }
  nextReward = vm.nextReward;
  remainingVideoCount = vm.remainingVideos;
  // An answer with reward 0 brings only new counts; the last amount paid is kept for the panel's
  // text.
  if (vm.reward > 0) lastReward = vm.reward;
  // Before the panel opens, so that it appears with the new amount already in its text.
  Relabel();
  if (vm.reward > 0) {
    contexts().network.CreateEntity()->AddLongVar("chips", vm.newChips);
    if (rewardPanel != nullptr) rewardPanel->SetActive(true);
  }
  // Takes effect at once instead of at the next FixedUpdate, so no click slips in between after
  // the last video.
  if (vm.remainingVideos <= 0 && videoButton != nullptr) videoButton->interactable = false;
}
