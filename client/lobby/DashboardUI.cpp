/*
 * Turns lobby messages and clicks into what the lobby shows. Network variables arrive through the
 * two listeners registered in Start and end in SetBadge or in an advert entity. Clicks come from a
 * carousel card or through EnterCentredContest and meet in OnGameItemClick, which checks the
 * status, publishes the contest id and opens the contest panel. Cards reach it through the static
 * Instance, set in Awake and cleared in OnDestroy.
 */
#include "client/lobby/DashboardUI.h"

#include <string>

#include "client/ads/AdsExtensions.h"
#include "client/ecs/AdsContext.h"
#include "client/ecs/Contexts.h"
#include "client/lobby/ContestInfoController.h"
#include "client/lobby/GameScrollView.h"
#include "client/net/NetworkEntityService.h"
#include "client/net/NetworkExtension.h"
#include "client/services/audio/AudioService.h"
#include "client/services/language/LanguageManager.h"
#include "client/services/screens/Toast.h"
#include "platform/engine/Carousel.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Label.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/netlib/ServerClient.h"
#include "platform/netlib/User.h"
#include "platform/netlib/UserVariable.h"
#include "protocol/ParamArray.h"
#include "protocol/ParamObject.h"

DashboardUI* DashboardUI::Instance = nullptr;

void DashboardUI::Awake() {
  Instance = this;
}

void DashboardUI::OnDestroy() {
  // A newer lobby may have taken over Instance by the time this one is destroyed; clearing it then
  // would cut off the newer one's clicks.
  if (Instance == this) Instance = nullptr;
}

void DashboardUI::Start() {
  NetworkContext& network = Contexts::sharedInstance().network;
  // The listeners are in place before the request below is created, so its answer can't arrive
  // unheard.
  network.CreateEntity()->AddAnyObjectVarListener(this);
  network.CreateEntity()->AddAnyArrayVarListener(this);
  if (badgeCounter != nullptr) badgeCounter->GetObject().SetActive(false);
  // The badge needs the pending list at once, not only when the player opens it.
  NetworkEntityService::singleton().CreateObjectMessageEntity(
      CommandType::CoinTransferReq, protocol::ParamObject::Create(), std::string(NetworkExtension::kLobby));
}

void DashboardUI::OnGameItemClick(const Contests& contest) {
  // A contest that isn't RUNNING stops here, before the user variable is set or the panel opens.
  if (ParseContestStatus(contest.status) != ContestStatus::RUNNING) {
    if (Toast::Instance)
      Toast::Instance->ShowError(
          LanguageManager::GetString("msg_contest_not_started", "Contest is not started yet."));
    return;
  }
  NetworkContext& network = Contexts::sharedInstance().network;
  // Publishing the id is skipped without a connection, yet the panel still opens.
  if (network.hasConnection() && network.connection().value) {
    network.connection().value->SetUserVariables(
        {netlib::UserVariable::Create("contest_id", protocol::ParamValue::Double(contest.id))});
  }
  StartTeenPatti(contest.id);
}

void DashboardUI::StartTeenPatti(double contestId) {
  if (ContestInfoController::Instance) ContestInfoController::Instance->Show(contestId);
}

void DashboardUI::PlayButtonClick() {
  AudioService::Singleton().Play(SoundType::ButtonClick, 0);
}

void DashboardUI::EnterCentredContest() {
  if (games == nullptr || games->carousel == nullptr) return;
  const int index = games->carousel->CenteredIndex();
  // Covers an empty list and a centred index that doesn't match the items.
  if (index >= 0 && index < static_cast<int>(games->Items().size()))
    OnGameItemClick(games->Items()[static_cast<std::size_t>(index)]);
}

void DashboardUI::OnAnyObjectVar(NetworkEntity*, const std::string& key, const ParamObjectPtr& value) {
  if (key == "video_request") {
    features::ads::Extensions::CreateShowVideoEntity(Contexts::sharedInstance().ads);
  } else if (key == "badge_transfer_response") {
    auto badge = value ? value->FindLong("badge") : std::nullopt;
    // A missing number keeps the badge as it was, while 0 is a valid count and hides it.
    if (!badge) {
      engine::Log::Warning("Lobby answer \"badge_transfer_response\" ignored: no 64-bit \"badge\"");
      return;
    }
    SetBadge(*badge);
  }
}

void DashboardUI::OnAnyArrayVar(NetworkEntity*, const std::string& name, const ParamArrayPtr& value) {
  if (name != "pending_request" || !value) return;
  NetworkContext& network = Contexts::sharedInstance().network;
  // Stays empty while the own user isn't known; requests from any named sender then count.
  std::string me;
  if (network.hasConnection() && network.connection().value && network.connection().value->MySelf())
    me = network.connection().value->MySelf()->Name();
  std::int64_t waiting = 0;
  for (std::size_t i = 0; i < value->Size(); ++i) {
    if (value->TypeAt(i) != protocol::ValueType::kObject) continue;
    const std::string* sender = value->GetParamObject(i)->FindUtfString("sender");
    // With four objects, one sent by this player, two by others and one without a sender, the
    // count is 2.
    if (sender != nullptr && *sender != me) ++waiting;
  }
  // Replaces a count set by "badge_transfer_response"; whichever message comes last wins.
  SetBadge(waiting);
}

void DashboardUI::SetBadge(std::int64_t count) {
  if (badgeCounter == nullptr) return;
  badgeCounter->SetText(std::to_string(count));
  badgeCounter->GetObject().SetActive(count > 0);
}
