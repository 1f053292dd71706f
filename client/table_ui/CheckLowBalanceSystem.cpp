/*
 * Enables or disables the bet buttons by whether the local player's chips cover them. The table
 * show is priced from the last bet and the opponents still in the hand, the other four buttons by
 * the selected bet. It polls each frame and leaves the buttons alone while there is no local
 * player, chip count or panel.
 */
#include "client/table_ui/CheckLowBalanceSystem.h"

#include "client/ecs/Contexts.h"
#include "client/table_ui/BetPanelHandler.h"

namespace {
using M = TeenPattiMatcher;
using L = TeenPattiComponentsLookup;
}  // namespace

CheckLowBalanceSystem::CheckLowBalanceSystem(Contexts& contexts)
    : _contexts(contexts),
      _self(contexts.teenPatti.GetGroup(M::AllOf({L::Player, L::PlayerSelf}))),
      _active(contexts.teenPatti.GetGroup(M::AllOf({L::Player, L::PlayerActive}))) {}

// A last bet of 100 against 3 opponents costs 300, or 600 once the player has seen.
std::int64_t CheckLowBalanceSystem::TableShowCost(std::int64_t lastBet, std::int64_t opponents, bool seen) {
  const std::int64_t cost = lastBet * opponents;
  return seen ? cost * 2 : cost;
}

void CheckLowBalanceSystem::Execute() {
  TeenPattiContext& table = _contexts.teenPatti;
  const auto& selves = _self.GetEntities(_snapshot);
  // The entity pointer is taken out now because _snapshot is filled again for the active players
  // below.
  TeenPattiEntity* self = selves.empty() ? nullptr : selves.front();
  if (self == nullptr || !self->hasPlayerChips()) return;
  const bool seen = self->isPlayerSeen();
  if (!table.hasBetButtonsPanel() || table.betButtonsPanel().value == nullptr) return;
  BetPanelHandler& panel = *table.betButtonsPanel().value;
  const std::int64_t chips = self->playerChips().value;
  const std::int64_t selected = table.hasSelectedBet() ? table.selectedBet().Value : 0;
  TeenPattiEntity* room = table.roomEntity();
  // With no room or last bet this is 0, and the table show then costs nothing.
  const std::int64_t lastBet = room != nullptr && room->hasRoomLastBet() ? room->roomLastBet().value : 0;
  std::int64_t opponents = 0;
  // Packed players and the local player are not paid for.
  for (TeenPattiEntity* p : _active.GetEntities(_snapshot))
    if (!p->isPlayerPack() && !p->isPlayerSelf()) ++opponents;
  BetPanelHandler::SetEnabled(panel.btnTableShow, chips >= TableShowCost(lastBet, opponents, seen));
  // Having exactly the selected amount is enough.
  const bool affordable = chips >= selected;
  for (engine::Button* button : {panel.btnShow, panel.btnChaal, panel.btnSideShow, panel.btnBlind})
    BetPanelHandler::SetEnabled(button, affordable);
}
