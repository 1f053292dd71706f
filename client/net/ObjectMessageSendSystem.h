#pragma once
#include <vector>

#include "client/ecs/NetworkContext.h"
#include "platform/ecs/ReactiveSystem.h"

class Contexts;

// Sends each queued command entity as an extension request to its room ("The Lobby", or else the last
// joined room), when the client is joined to that room, and flags the entity Destroy either way.
class ObjectMessageSendSystem final : public ecs::ReactiveSystem<NetworkEntity> {
 public:
  explicit ObjectMessageSendSystem(Contexts& contexts);

 protected:
  bool Filter(NetworkEntity* entity) override { return entity->hasObjectMessage() && entity->hasCommand(); }
  void Execute(std::vector<NetworkEntity*>& entities) override;

 private:
  Contexts& _contexts;
};
