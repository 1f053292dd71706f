#pragma once
#include <vector>

#include "client/ecs/TeenPattiContext.h"
#include "platform/ecs/ReactiveSystem.h"

class Contexts;

// One boot announcement becomes one bet flight per seated player in the hand.
class CollectBootSystem final : public ecs::ReactiveSystem<TeenPattiEntity> {
 public:
  explicit CollectBootSystem(Contexts& contexts);

 protected:
  bool Filter(TeenPattiEntity*) override { return true; }
  void Execute(std::vector<TeenPattiEntity*>& entities) override;

 private:
  Contexts& _contexts;
  ecs::Group& _inHand;
  std::vector<TeenPattiEntity*> _snapshot;
};
