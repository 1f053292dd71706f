/*
 * Turns each boot command into one bet command per player in the hand, all for the same amount,
 * then marks the command entity for destruction.
 */
#include "client/table_ui/CollectBootSystem.h"

#include "client/ecs/Contexts.h"

namespace {
using M = TeenPattiMatcher;
using L = TeenPattiComponentsLookup;
}  // namespace

CollectBootSystem::CollectBootSystem(Contexts& contexts)
    : ReactiveSystem(contexts.teenPatti.CreateCollector(M::CollectBootCommand())),
      _contexts(contexts),
      _inHand(contexts.teenPatti.GetGroup(M::AllOf({L::Player, L::PlayerView, L::PlayerActive}))) {}

void CollectBootSystem::Execute(std::vector<TeenPattiEntity*>& entities) {
  TeenPattiContext& table = _contexts.teenPatti;
  for (TeenPattiEntity* e : entities) {
    // Filter passes everything, so an entity that has lost its command since it was collected is
    // skipped here.
    if (!e->hasCollectBootCommand()) continue;
    const std::int64_t boot = e->collectBootCommand().value;
    for (TeenPattiEntity* p : _inHand.GetEntities(_snapshot))
      table.CreateEntity()->AddPlayerBetCommand(p->playerId().Value, boot);
    e->isDestroy(true);
  }
}
