/*
 * Requests one contest's details and fills the contest panel from the answer. Show sends the
 * request, opens the panel and empties it; when "contests_info" arrives, OnAnyObjectVar stores the
 * details in detail_ and builds the rows through the two templates. Relabel draws the labels from
 * detail_ alone, so it can run before or after the answer. Tab taps and page changes both end in
 * ColourTabs.
 */
#include "client/lobby/ContestInfoController.h"

#include <string>

#include "client/ecs/Contexts.h"
#include "client/lobby/ContestRulesView.h"
#include "client/lobby/LobbyAnswer.h"
#include "client/lobby/LobbyFormat.h"
#include "client/lobby/PlayerRankView.h"
#include "client/net/Extensions.h"
#include "client/net/NetworkEntityService.h"
#include "client/net/NetworkExtension.h"
#include "client/services/audio/AudioService.h"
#include "client/services/language/LanguageManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Image.h"
#include "platform/engine/Label.h"
#include "platform/engine/Object.h"
#include "platform/engine/PagedView.h"
#include "protocol/ParamObject.h"

ContestInfoController* ContestInfoController::Instance = nullptr;

void ContestInfoController::Awake() {
  Instance = this;
}

void ContestInfoController::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void ContestInfoController::Start() {
  Contexts::sharedInstance().network.CreateEntity()->AddAnyObjectVarListener(this);
  if (pagedView != nullptr) pagedView->onPageChanged.AddListener([this](int page) { OnPageChange(page); });
}

void ContestInfoController::Show(double contestId) {
  auto payload = protocol::ParamObject::Create();
  payload->PutDouble("contest_id", contestId);
  NetworkEntityService::singleton().CreateObjectMessageEntity(CommandType::ContestsInfo, payload,
                                                              std::string(NetworkExtension::kLobby));
  if (panel != nullptr) panel->SetActive(true);
  if (rankingContent != nullptr) Extensions::Clear(*rankingContent);
  // The old details must go before Relabel runs, or the labels would show the previous contest's
  // rank and reward while the new answer is awaited.
  detail_.reset();
  Relabel();
  if (rulesContent != nullptr) Extensions::Clear(*rulesContent);
}

void ContestInfoController::Hide() {
  if (panel != nullptr) panel->SetActive(false);
}

void ContestInfoController::PlayButtonClick() {
  AudioService::Singleton().Play(SoundType::ButtonClick, 0);
  GetEngine().LoadScene("TeenPatti");
}

void ContestInfoController::OnAnyObjectVar(NetworkEntity*, const std::string& key,
                                           const ParamObjectPtr& value) {
  if (key != "contests_info") return;
  // Clearing first keeps a second answer from adding its rows below the old ones. If the answer
  // can't be read, the lists stay empty and the labels keep what they showed.
  if (rankingContent != nullptr) Extensions::Clear(*rankingContent);
  if (rulesContent != nullptr) Extensions::Clear(*rulesContent);
  PlayerRankDetail detail;
  if (!lobbyanswer::Read(key, value, detail)) return;
  detail_ = detail;
  Relabel();
  if (rankingContent != nullptr && rankTemplate)
    for (const PlayerRank& rank : detail.ranks)
      rankTemplate(*rankingContent).Bind(rank);
  if (rulesContent != nullptr && ruleTemplate)
    for (const ContestRules& rules : detail.rules)
      ruleTemplate(*rulesContent).Bind(rules);
  // Each answer that can be read brings the ranking page to the front, even if the player has
  // turned to the rules meanwhile.
  RankingToggleClick();
}

void ContestInfoController::Relabel() {
  // A value of 0 is shown as dashes: with the fallback pattern, rank 3 gives "Your Rank<br>3" and
  // rank 0 gives "Your Rank<br>--".
  auto line = [](const char* key, const char* fallback, std::int32_t n) {
    return lobbyformat::Fill(LanguageManager::GetString(key, fallback),
                             {n == 0 ? std::string("--") : std::to_string(n)});
  };
  const std::int32_t rank = detail_ ? detail_->yourRank : 0;
  const std::int32_t reward = detail_ ? detail_->yourRewards : 0;
  if (yourRankText != nullptr) yourRankText->SetText(line("label_your_rank", "Your Rank<br>{0}", rank));
  if (yourRewardText != nullptr)
    yourRewardText->SetText(line("label_your_rewards", "Your Rewards<br>{0}", reward));
  if (errorText != nullptr)
    errorText->SetText(detail_ ? detail_->message
                               : LanguageManager::GetString("contest_loading", "Loading.."));
}

void ContestInfoController::RankingToggleClick() {
  if (pagedView != nullptr) pagedView->GoToPage(0);
  // Colouring here as well as in OnPageChange keeps the tabs right without relying on the paged
  // view to report the change.
  ColourTabs(true);
}

void ContestInfoController::RulesToggleClick() {
  if (pagedView != nullptr) pagedView->GoToPage(1);
  ColourTabs(false);
}

void ContestInfoController::OnPageChange(int index) {
  // Page 0 is the ranking because BuildContestPanel adds that page first.
  ColourTabs(index == 0);
}

void ContestInfoController::ColourTabs(bool ranking) {
  if (rankingToggle != nullptr) rankingToggle->color = ranking ? selectedColor : normalColor;
  if (rulesToggle != nullptr) rulesToggle->color = ranking ? normalColor : selectedColor;
}
