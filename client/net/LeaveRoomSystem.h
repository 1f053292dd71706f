#pragma once
#include <vector>

#include "client/ecs/NetworkContext.h"
#include "platform/ecs/ReactiveSystem.h"

class Contexts;

// Leaves the table: the leave request for the last joined room, the own user's variables cleared locally,
// and the loading overlay until the server reports the exit (which changes the scene).
class LeaveRoomSystem final : public ecs::ReactiveSystem<NetworkEntity> {
 public:
  explicit LeaveRoomSystem(Contexts& contexts);

 protected:
  bool Filter(NetworkEntity* entity) override { return entity->isLeaveRoomCommand(); }
  void Execute(std::vector<NetworkEntity*>& entities) override;

 private:
  Contexts& _contexts;
};
