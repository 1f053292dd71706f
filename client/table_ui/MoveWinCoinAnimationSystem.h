#pragma once
#include <vector>

#include "client/ecs/TeenPattiContext.h"
#include "platform/ecs/ReactiveSystem.h"

class Contexts;

// The winner's amount flies from the pot to the winner's chips in two seconds.
class MoveWinCoinAnimationSystem final : public ecs::ReactiveSystem<TeenPattiEntity> {
 public:
  explicit MoveWinCoinAnimationSystem(Contexts& contexts);

 protected:
  bool Filter(TeenPattiEntity*) override { return true; }
  void Execute(std::vector<TeenPattiEntity*>& entities) override;

 private:
  Contexts& _contexts;
  std::vector<TeenPattiEntity*> _snapshot;
};
