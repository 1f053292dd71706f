/*
 * Keeps the stake the player is about to bet. Room events and the player seeing the cards lead to
 * Refresh, which works out the minimum stake and selects it; plus and minus events lead to
 * ApplySelection, which moves between that stake and its double. Both paths write SelectedBet,
 * which the click and low-balance systems read.
 */
#include "client/table_ui/BetPlusMinusHandler.h"

#include <algorithm>

#include "client/ecs/Contexts.h"
#include "client/table_ui/ChipAmount.h"
#include "platform/engine/Button.h"
#include "platform/engine/Label.h"

void BetPlusMinusHandler::Awake() {
  TeenPattiEntity* listener = Contexts::sharedInstance().teenPatti.CreateEntity();
  listener->AddAnyBetPlusListener(this)
      .AddAnyBetMinusListener(this)
      .AddAnyRoomLastBetListener(this)
      .AddAnyRoomLastBlindListener(this)
      .AddAnyCardSeenListener(this)
      .AddAnyResetGameListener(this);
}

void BetPlusMinusHandler::Show(std::int64_t amount) {
  ChipTextBuffer text;
  if (betAmountText != nullptr) betAmountText->SetText(FormatChipAmount(text, amount));
}

// A last bet of 100 by a seen player is 50 for a blind one and 100 for a seen one; a blind 100
// costs a seen player 200. Halving comes first, so an odd 101 gives 50, then 100.
void BetPlusMinusHandler::Refresh() {
  std::int64_t v = lastBet;
  if (!lastBlind) v /= 2;
  if (isSeen) v *= 2;
  Show(v);
  currentBet = v;
  selectedBet = v;
  if (btnMinus != nullptr) btnMinus->interactable = false;
  TeenPattiContext& table = Contexts::sharedInstance().teenPatti;
  TeenPattiEntity* room = table.roomEntity();
  // No room or no maximum counts as 0, which disables plus for a positive stake.
  const std::int64_t maxBet = room != nullptr && room->hasRoomMaxBet() ? room->roomMaxBet().value : 0;
  if (btnPlus != nullptr) btnPlus->interactable = currentBet < (isSeen ? maxBet * 2 : maxBet);
  table.ReplaceSelectedBet(v);
}

// With a stake of 100, plus gives 200 and a second plus is held at 200; minus returns to 100 and
// stops there. The min and max keep the bounds in order, as std::clamp requires, even for a
// negative stake.
void BetPlusMinusHandler::ApplySelection() {
  selectedBet =
      std::clamp(selectedBet, std::min(currentBet, 2 * currentBet), std::max(currentBet, 2 * currentBet));
  Show(selectedBet);
  if (btnMinus != nullptr) btnMinus->interactable = selectedBet != currentBet;
  if (btnPlus != nullptr) btnPlus->interactable = selectedBet != 2 * currentBet;
  Contexts::sharedInstance().teenPatti.ReplaceSelectedBet(selectedBet);
}

void BetPlusMinusHandler::OnAnyBetPlus(TeenPattiEntity* entity) {
  // The event entity is used up here, so one press makes one step.
  entity->isDestroy(true);
  selectedBet *= 2;
  ApplySelection();
}

void BetPlusMinusHandler::OnAnyBetMinus(TeenPattiEntity* entity) {
  entity->isDestroy(true);
  selectedBet /= 2;
  ApplySelection();
}

void BetPlusMinusHandler::OnAnyRoomLastBet(TeenPattiEntity*, std::int64_t value) {
  lastBet = value;
  Refresh();
}

void BetPlusMinusHandler::OnAnyRoomLastBlind(TeenPattiEntity*, bool value) {
  lastBlind = value;
  Refresh();
}

void BetPlusMinusHandler::OnAnyCardSeen(TeenPattiEntity* entity) {
  entity->isDestroy(true);
  isSeen = true;
  Refresh();
}

void BetPlusMinusHandler::OnAnyResetGame(TeenPattiEntity*) {
  // The shown stake is not touched here; it is worked out again at the next Refresh.
  isSeen = false;
}
