#pragma once
#include <vector>

#include "client/ecs/TeenPattiContext.h"
#include "platform/ecs/ReactiveSystem.h"

class Contexts;

// Fades the bet panel in when the local turn starts and out when it ends, the hand is over or the player has
// acted; a new hand shows blind again.
class BetButtonsPanelSystem final : public ecs::ReactiveSystem<TeenPattiEntity> {
 public:
  explicit BetButtonsPanelSystem(Contexts& contexts);

 protected:
  bool Filter(TeenPattiEntity*) override { return true; }
  void Execute(std::vector<TeenPattiEntity*>& entities) override;

 private:
  Contexts& _contexts;
  std::vector<TeenPattiEntity*> _snapshot;
};
