#pragma once
#include <memory>
#include <vector>

#include "client/ecs/IDestroyEntity.h"
#include "platform/ecs/ReactiveSystem.h"

class Contexts;

// Destroys every entity flagged Destroy, in all four contexts: the table's first, then the
// network's, the login's and the ads', each in the order flagged.
class DestroySystem final : public ecs::MultiReactiveSystem<IDestroyEntity> {
 public:
  explicit DestroySystem(Contexts& contexts);

  static std::vector<std::unique_ptr<ecs::Collector>> GetTrigger(Contexts& contexts);

 protected:
  bool Filter(IDestroyEntity* entity) override { return entity->isDestroy(); }
  void Execute(std::vector<IDestroyEntity*>& entities) override;
};
