/*
 * Selects the network entities with at least one listener component and destroys the entities of
 * such a group for the scene teardown systems.
 */
#include "client/core/NetworkListenerGroup.h"

#include <vector>

#include "client/ecs/Contexts.h"
#include "client/ecs/NetworkContext.h"

ecs::Group& NetworkListenerGroup(Contexts& contexts) {
  using M = NetworkMatcher;
  return contexts.network.GetGroup(
      M::AnyOf({&M::AnyIntVarListener(), &M::AnyDoubleVarListener(), &M::AnyArrayVarListener(),
                &M::AnyObjectVarListener(), &M::AnyPingPongCommandListener(), &M::AnyLongVarListener()}));
}

void DestroyGroupEntities(ecs::Group& group) {
  // A copy, because destroying an entity takes it out of the group being walked.
  std::vector<ecs::Entity*> snapshot = group.GetEntities();
  for (ecs::Entity* e : snapshot) {
    // Skips entities already destroyed since the copy was made.
    if (e->isEnabled()) e->Destroy();
  }
}
