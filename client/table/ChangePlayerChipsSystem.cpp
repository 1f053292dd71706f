/*
 * Passes the chip count of each collected player to his seat view.
 */
#include "client/table/ChangePlayerChipsSystem.h"

#include "client/ecs/Contexts.h"
#include "client/table/ISeatView.h"

namespace {
using M = TeenPattiMatcher;
using L = TeenPattiComponentsLookup;
}  // namespace

ChangePlayerChipsSystem::ChangePlayerChipsSystem(Contexts& contexts)
    : ReactiveSystem(
          contexts.teenPatti.CreateCollector(M::AllOf({L::Player, L::PlayerView, L::PlayerChips}))) {}

void ChangePlayerChipsSystem::Execute(std::vector<TeenPattiEntity*>& entities) {
  for (TeenPattiEntity* e : entities) {
    // The filter does not ask for chips, so they are checked before being read; the view inside
    // the component may be null.
    if (e->hasPlayerChips() && e->playerView().value != nullptr)
      e->playerView().value->SetPlayerChips(e->playerChips().value);
  }
}
