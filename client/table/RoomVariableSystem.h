#pragma once
#include <vector>

#include "client/ecs/TeenPattiContext.h"
#include "platform/ecs/ReactiveSystem.h"

class Contexts;

// Writes each delivered room variable to the room entity's component of that name (see RoomVariables.h),
// then destroys the variable's entity. Every write replaces, so listeners hear repeats too.
class RoomVariableSystem final : public ecs::ReactiveSystem<TeenPattiEntity> {
 public:
  explicit RoomVariableSystem(Contexts& contexts);

 protected:
  bool Filter(TeenPattiEntity* entity) override { return entity->hasRoomVariable(); }
  void Execute(std::vector<TeenPattiEntity*>& entities) override;

 private:
  Contexts& _contexts;
};
