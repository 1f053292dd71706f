#include "client/table/SideShowPlayerSystem.h"

#include "client/ecs/Contexts.h"
#include "client/table_ui/PlayerViewHolder.h"
#include "platform/engine/Object.h"

namespace {
using M = TeenPattiMatcher;
using L = TeenPattiComponentsLookup;
}  // namespace

SideShowPlayerSystem::SideShowPlayerSystem(Contexts& contexts)
    : ReactiveSystem(contexts.teenPatti.CreateCollector(
          {ecs::AddedOrRemoved(M::AllOf({L::Player, L::PlayerView, L::SideShowPlayer}))})),
      _contexts(contexts) {}

void SideShowPlayerSystem::Execute(std::vector<TeenPattiEntity*>& entities) {
  for (TeenPattiEntity* e : entities) {
    PlayerViewHolder* view = e->playerView().value;
    if (view != nullptr && view->glowEffect != nullptr) view->glowEffect->SetActive(e->isSideShowPlayer());
  }
}
