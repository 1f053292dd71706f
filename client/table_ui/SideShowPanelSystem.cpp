/*
 * Opens or closes the side-show panel from the local player's turn flag, and closes it on a hide
 * command, which is then used up. Without a panel the command is still destroyed.
 */
#include "client/table_ui/SideShowPanelSystem.h"

#include "client/ecs/Contexts.h"
#include "client/table_ui/SideShowPanel.h"

namespace {
using M = TeenPattiMatcher;
using L = TeenPattiComponentsLookup;
}  // namespace

SideShowPanelSystem::SideShowPanelSystem(Contexts& contexts)
    : ReactiveSystem(contexts.teenPatti.CreateCollector(
          {ecs::AddedOrRemoved(M::AllOf({L::Player, L::PlayerSideShowTurn})),
           ecs::AddedOrRemoved(M::HideSideShowPanel())})),
      _contexts(contexts) {}

void SideShowPanelSystem::Execute(std::vector<TeenPattiEntity*>& entities) {
  TeenPattiContext& table = _contexts.teenPatti;
  SideShowPanel* panel = table.hasSideShowPanel() ? table.sideShowPanel().value : nullptr;
  for (TeenPattiEntity* e : entities) {
    // The entity is collected on removal too, so the flag is read as it stands now: gone means
    // hide.
    if (e->isPlayer() && e->isPlayerSelf() && panel != nullptr)
      panel->ShowBetPanel(e->isPlayerSideShowTurn());
    if (e->isHideSideShowPanel()) {
      if (panel != nullptr) panel->ShowBetPanel(false);
      e->isDestroy(true);
    }
  }
}
