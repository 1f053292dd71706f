/*
 * Clears up after the table scene: the network listener entities go first, then the whole table
 * context is emptied.
 */
#include "client/core/TeenPattiTearDownSystem.h"

#include "client/core/NetworkListenerGroup.h"
#include "client/ecs/Contexts.h"
#include "client/ecs/TeenPattiContext.h"

TeenPattiTearDownSystem::TeenPattiTearDownSystem(Contexts& contexts)
    : _contexts(contexts), _listeners(NetworkListenerGroup(contexts)) {}

void TeenPattiTearDownSystem::TearDown() {
  DestroyGroupEntities(_listeners);
  TeenPattiContext& table = _contexts.teenPatti;
  // Entities go before the index and pools are cleared, so that no live entity is left using them.
  table.DestroyAllEntities();
  table.ResetCreationIndex();
  table.ClearComponentPools();
  table.Reset();
}
