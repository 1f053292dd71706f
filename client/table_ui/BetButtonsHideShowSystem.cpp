/*
 * Chooses which bet buttons are visible from the local player's state and the room's show flag. It
 * polls each frame, and SetShown skips buttons already in the right state. Whether a button can be
 * pressed is set separately by CheckLowBalanceSystem.
 */
#include "client/table_ui/BetButtonsHideShowSystem.h"

#include "client/ecs/Contexts.h"
#include "client/table_ui/BetPanelHandler.h"

namespace {
using M = TeenPattiMatcher;
using L = TeenPattiComponentsLookup;
}  // namespace

BetButtonsHideShowSystem::BetButtonsHideShowSystem(Contexts& contexts)
    : _contexts(contexts),
      _self(contexts.teenPatti.GetGroup(M::AllOf({L::Player, L::PlayerSelf, L::PlayerView}))) {}

void BetButtonsHideShowSystem::Execute() {
  TeenPattiContext& table = _contexts.teenPatti;
  if (!table.hasBetButtonsPanel() || table.betButtonsPanel().value == nullptr) return;
  BetPanelHandler& panel = *table.betButtonsPanel().value;
  TeenPattiEntity* room = table.roomEntity();
  // Without a room entity the show counts as not available.
  const bool showAvailable = room != nullptr && room->isShowAvailable();
  // With no local player seated the loop does not run and the buttons keep their last state.
  for (TeenPattiEntity* self : _self.GetEntities(_snapshot)) {
    const bool seen = self->isPlayerSeen();
    BetPanelHandler::SetShown(panel.btnChaal, seen);
    BetPanelHandler::SetShown(panel.btnBlind, !seen);
    BetPanelHandler::SetShown(panel.btnShow, showAvailable);
    // Show and side show are never visible together, and a blind player is not offered a side
    // show.
    BetPanelHandler::SetShown(panel.btnSideShow, !showAvailable && seen && self->isSideShowAvailable());
    // The server takes a table show on any turn of a player still in the hand.
    BetPanelHandler::SetShown(panel.btnTableShow, self->isPlayerActive() && !self->isPlayerPack());
  }
}
