/*
 * Destroys the listener entities and empties the table context when the table's pipeline is torn
 * down, so that the next table can set its components afresh.
 */
#include "client/frame/TeenPattiTearDownSystem.h"

#include "client/ecs/Contexts.h"
#include "client/ecs/TeenPattiContext.h"
#include "client/frame/NetworkListenerGroup.h"

TeenPattiTearDownSystem::TeenPattiTearDownSystem(Contexts& contexts)
    : _contexts(contexts), _listeners(NetworkListenerGroup(contexts)) {}

void TeenPattiTearDownSystem::TearDown() {
  DestroyGroupEntities(_listeners);
  TeenPattiContext& table = _contexts.teenPatti;
  table.DestroyAllEntities();
  table.ResetCreationIndex();
  table.ClearComponentPools();
  table.Reset();
}
