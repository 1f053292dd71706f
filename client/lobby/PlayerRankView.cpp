/*
 * Fills one contest ranking row and keeps it right across language switches and the picture
 * download. Bind keeps a copy of the rank, from which Relabel can rebuild the rank and reward
 * texts later. The name's first letter stands in for the picture until a download succeeds; the
 * row holds the request so that it can cancel it when destroyed.
 */
#include "client/lobby/PlayerRankView.h"

#include <string>

#include "client/lobby/LobbyFormat.h"
#include "client/lobby/UserProfilePicBinder.h"
#include "client/services/language/LanguageManager.h"
#include "platform/engine/Image.h"
#include "platform/engine/Label.h"
#include "platform/engine/WebRequest.h"

namespace {

// The first UTF-8 character, upper-cased when it is a Latin letter.
std::string FirstLetter(const std::string& name) {
  if (name.empty()) return {};
  std::size_t n = 1;
  // The lead byte gives the length: 0xC3, which opens "é", is at least 0xC0 and below 0xE0, so two
  // bytes. Taking one byte would cut the character apart.
  const auto lead = static_cast<unsigned char>(name[0]);
  if (lead >= 0xF0)
    n = 4;
  else if (lead >= 0xE0)
    n = 3;
  else if (lead >= 0xC0)
    n = 2;
  std::string first = name.substr(0, n);
  if (n == 1 && first[0] >= 'a' && first[0] <= 'z') first[0] = static_cast<char>(first[0] - 'a' + 'A');
  return first;
}

}  // namespace

void PlayerRankView::Bind(const PlayerRank& rank) {
  rank_ = rank;
  if (playerName != nullptr) playerName->SetText(rank.playerName);
  if (initial != nullptr) initial->SetText(FirstLetter(rank.playerName));
  Relabel();
  if (background != nullptr) background->color = rank.me ? meUserColor : otherUserColor;
  if (rank.profileUrl.empty()) return;
  request_ = UserProfilePicBinder::Download(GetEngine(), rank.profileUrl, imgProfile);
  // The downloaded picture replaces the letter.
  request_->onDone = [show = request_->onDone, letter = initial](engine::WebRequest& r) {
    // The handler that Download set, captured before this one replaced it; without this call it
    // would no longer run.
    show(r);
    if (letter != nullptr && r.Ok() && r.Status() < 400 && r.GetTexture()) letter->SetText("");
  };
}

void PlayerRankView::Relabel() {
  if (playerRank != nullptr)
    playerRank->SetText(lobbyformat::Fill(
        LanguageManager::GetString("label_rank_cell",
                                   "<color=green><b><size=45>{0}</size></b></color><br><color=#ccc>Rank"),
        {std::to_string(rank_.rank)}));
  if (playerReward != nullptr)
    playerReward->SetText(lobbyformat::Fill(
        LanguageManager::GetString("rank_row_reward",
                                   "<color=yellow><b><size=45>{0}</size></b></color><br><color=#ccc>Rewards"),
        {std::to_string(rank_.reward)}));
}

void PlayerRankView::OnDestroy() {
  // The callback keeps a plain pointer to the label, which must not be used once the row is gone.
  if (request_) request_->Cancel();
}
