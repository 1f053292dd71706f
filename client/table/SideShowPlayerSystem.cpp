/*
 * Sets a seat's glow from its player's side-show flag, both when the flag is added and when it is
 * removed.
 */
#include "client/table/SideShowPlayerSystem.h"

#include "client/ecs/Contexts.h"
#include "client/table/ISeatView.h"

namespace {
using M = TeenPattiMatcher;
using L = TeenPattiComponentsLookup;
}  // namespace

SideShowPlayerSystem::SideShowPlayerSystem(Contexts& contexts)
    : ReactiveSystem(contexts.teenPatti.CreateCollector(
          {ecs::AddedOrRemoved(M::AllOf({L::Player, L::PlayerView, L::SideShowPlayer}))})) {}

void SideShowPlayerSystem::Execute(std::vector<TeenPattiEntity*>& entities) {
  for (TeenPattiEntity* e : entities) {
    ISeatView* view = e->playerView().value;
    // The flag's present state is sent, so the same call lights the glow and puts it out.
    if (view != nullptr) view->SetSideShowGlow(e->isSideShowPlayer());
  }
}
