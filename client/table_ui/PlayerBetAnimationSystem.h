#pragma once
#include <vector>

#include "client/ecs/TeenPattiContext.h"
#include "platform/ecs/ReactiveSystem.h"

class Contexts;

// Each bet flies as an amount label from the player's chips to the pot in a second.
class PlayerBetAnimationSystem final : public ecs::ReactiveSystem<TeenPattiEntity> {
 public:
  explicit PlayerBetAnimationSystem(Contexts& contexts);

 protected:
  bool Filter(TeenPattiEntity*) override { return true; }
  void Execute(std::vector<TeenPattiEntity*>& entities) override;

 private:
  Contexts& _contexts;
  std::vector<TeenPattiEntity*> _snapshot;
};
