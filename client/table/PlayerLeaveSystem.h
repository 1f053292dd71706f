#pragma once
#include <vector>

#include "client/ecs/TeenPattiContext.h"
#include "platform/ecs/ReactiveSystem.h"

class Contexts;

// Clears the seat of a player who left the room; when the local player left, loads the next scene.
class PlayerLeaveSystem final : public ecs::ReactiveSystem<TeenPattiEntity> {
 public:
  explicit PlayerLeaveSystem(Contexts& contexts);

 protected:
  bool Filter(TeenPattiEntity* entity) override { return entity->hasPlayerView(); }
  void Execute(std::vector<TeenPattiEntity*>& entities) override;

 private:
  Contexts& _contexts;
};
