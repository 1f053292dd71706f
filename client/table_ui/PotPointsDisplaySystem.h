#pragma once
#include <vector>

#include "client/ecs/TeenPattiContext.h"
#include "platform/ecs/ReactiveSystem.h"

class Contexts;

// The pot label: the room's pot, its pill hidden while the pot is empty, the whole pot hidden from the
// result until the next hand.
class PotPointsDisplaySystem final : public ecs::ReactiveSystem<TeenPattiEntity> {
 public:
  explicit PotPointsDisplaySystem(Contexts& contexts);

 protected:
  bool Filter(TeenPattiEntity*) override { return true; }
  void Execute(std::vector<TeenPattiEntity*>& entities) override;

 private:
  Contexts& _contexts;
  std::vector<TeenPattiEntity*> _snapshot;
};
