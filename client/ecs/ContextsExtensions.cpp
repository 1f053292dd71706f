/*
 * Finds a player's entity by server user id through the table context's primary index, without
 * scanning entities.
 */
#include "client/ecs/ContextsExtensions.h"

#include <string>

#include "client/ecs/Contexts.h"
#include "client/ecs/TeenPattiContext.h"
#include "platform/ecs/PrimaryEntityIndex.h"

TeenPattiEntity* ContextsExtensions::GetEntityWithPlayerId(TeenPattiContext& context,
                                                           std::string_view Value) {
  using Index = ecs::PrimaryEntityIndex<TeenPattiEntity, std::string>;
  // The cast is unchecked: the index stored under this name must have exactly this entity and key
  // type, and InitializeEntityIndices must have run.
  return static_cast<Index&>(context.GetEntityIndex(Contexts::PlayerId)).GetEntity(Value);
}
