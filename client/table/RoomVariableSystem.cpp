/*
 * Passes each collected variable to roomvariables::Apply together with the room entity.
 */
#include "client/table/RoomVariableSystem.h"

#include "client/ecs/Contexts.h"
#include "client/table/RoomVariables.h"

RoomVariableSystem::RoomVariableSystem(Contexts& contexts)
    : ReactiveSystem(contexts.teenPatti.CreateCollector(TeenPattiMatcher::RoomVariable())),
      _contexts(contexts) {}

void RoomVariableSystem::Execute(std::vector<TeenPattiEntity*>& entities) {
  TeenPattiEntity* room = _contexts.teenPatti.roomEntity();
  for (TeenPattiEntity* e : entities) {
    // With no room or an empty value nothing is applied, but the variable's entity is still marked
    // for destruction.
    if (room != nullptr && e->roomVariable().value) roomvariables::Apply(*room, *e->roomVariable().value);
    e->isDestroy(true);
  }
}
