/*
 * Opens and closes the bet panel in answer to turn changes, a reset, the end of a hand and hide
 * requests. The collector gathers entities of different kinds, so Execute tests each one for what
 * it carries, and one entity may match several tests.
 */
#include "client/table_ui/BetButtonsPanelSystem.h"

#include "client/ecs/Contexts.h"
#include "client/table_ui/BetPanelHandler.h"

namespace {
using M = TeenPattiMatcher;
using L = TeenPattiComponentsLookup;
}  // namespace

// Removal of PlayerTurn is collected too, as that is what closes the panel. Filter must therefore
// accept entities that no longer match.
BetButtonsPanelSystem::BetButtonsPanelSystem(Contexts& contexts)
    : ReactiveSystem(contexts.teenPatti.CreateCollector(
          {ecs::AddedOrRemoved(M::AllOf({L::Player, L::PlayerSelf, L::PlayerTurn})),
           ecs::Added(M::ResetGame()), ecs::Added(M::GameOver()), ecs::Added(M::HideBetPanel())})),
      _contexts(contexts) {}

void BetButtonsPanelSystem::Execute(std::vector<TeenPattiEntity*>& entities) {
  TeenPattiContext& table = _contexts.teenPatti;
  BetPanelHandler* panel = table.hasBetButtonsPanel() ? table.betButtonsPanel().value : nullptr;
  for (TeenPattiEntity* e : entities) {
    if (e->isPlayer() && e->isPlayerSelf() && panel != nullptr) panel->ShowBetPanel(e->isPlayerTurn());
    if (e->isResetGame() && panel != nullptr) {
      BetPanelHandler::SetShown(panel->btnSideShow, false);
      BetPanelHandler::SetShown(panel->btnChaal, false);
      BetPanelHandler::SetShown(panel->btnShow, false);
      BetPanelHandler::SetShown(panel->btnBlind, true);
    }
    if (e->isGameOver() && panel != nullptr) panel->ShowBetPanel(false);
    // The hide request is a one-shot entity, destroyed here even without a panel; the reset and
    // game-over entities are left alone.
    if (e->isHideBetPanel()) {
      if (panel != nullptr) panel->ShowBetPanel(false);
      e->isDestroy(true);
    }
  }
}
