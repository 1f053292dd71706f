/*
 * Draws one contest on a reusable card and passes its click on to the lobby. UpdateContent stores
 * the contest, writes the texts through Relabel and rewires the button; Relabel can also run
 * alone, from the stored copy, when the language changes. UpdatePosition is independent of both
 * and just poses the card.
 */
#include "client/lobby/GameCell.h"

#include "client/lobby/DashboardUI.h"
#include "client/lobby/LobbyFormat.h"
#include "client/services/audio/AudioService.h"
#include "client/services/language/LanguageManager.h"
#include "platform/engine/AnimationPlayer.h"
#include "platform/engine/Button.h"
#include "platform/engine/Image.h"
#include "platform/engine/Label.h"
#include "platform/engine/Object.h"

namespace {
constexpr engine::Color kRunning = engine::Color::Rgb(0x1f8a4c);
constexpr engine::Color kUpcoming = engine::Color::Rgb(0x2b5fa8);
constexpr engine::Color kFinished = engine::Color::Rgb(0x5b5b5b);
}  // namespace

GameCell::GameCell() : gameItemHash_(engine::AnimationPlayer::Hash("GameItem")) {}

void GameCell::UpdatePosition(float position) {
  if (thumbAnimator == nullptr) return;
  thumbAnimator->Play(gameItemHash_, position);
  // Speed 0 freezes the animation at the sampled place, so the card doesn't play on with time.
  thumbAnimator->speed = 0;
}

void GameCell::UpdateContent(const Contests& c) {
  contest_ = c;
  Relabel();
  if (button != nullptr) {
    // Without this a reused card would also enter the contests it showed before.
    button->onClick.RemoveAllListeners();
    // Captured by value, because the list behind `c` can be replaced while the card is still in
    // use.
    button->onClick.AddListener([c] {
      AudioService::Singleton().Play(SoundType::ButtonClick, 0);
      if (DashboardUI::Instance) DashboardUI::Instance->OnGameItemClick(c);
    });
  }
}

void GameCell::Relabel() {
  const auto status = ParseContestStatus(contest_.status);
  std::string title = contest_.name;
  if (status == ContestStatus::UPCOMING)
    title += "<color=green><br>" + LanguageManager::GetString("label_coming_soon", "Coming Soon");
  if (txtTitle != nullptr) txtTitle->SetText(title);
  // A reused card must not keep the line of the contest it showed before, so every state writes it.
  std::string bottom;
  // A status matching none of the branches keeps this colour and an empty bottom line.
  engine::Color band = kFinished;
  if (status == ContestStatus::UPCOMING) {
    band = kUpcoming;
    const auto at = lobbyformat::LocalDateTime(contest_.startTime);
    // A start time that can't be parsed is shown as the server sent it.
    bottom = lobbyformat::Fill(LanguageManager::GetString("label_start_at", "Start At {0}"),
                               {at ? *at : contest_.startTime});
  } else if (status == ContestStatus::RUNNING) {
    band = kRunning;
    bottom = LanguageManager::GetString("contest_running", "Running - tap to play");
  } else if (status == ContestStatus::FINISHED) {
    bottom = LanguageManager::GetString("contest_finished", "Finished");
  }
  if (txtBottomLine != nullptr) txtBottomLine->SetText(bottom);
  if (statusBand != nullptr)
    if (auto* image = statusBand->GetComponent<engine::Image>()) image->color = band;
}
