#pragma once
#include <vector>

#include "client/ecs/TeenPattiContext.h"
#include "platform/ecs/Systems.h"

class Contexts;

// Every pass: seats of players in the hand are drawn in full, seats of waiting players dimmed.
class PlayerActiveStateChangeSystem final : public ecs::IExecuteSystem {
 public:
  explicit PlayerActiveStateChangeSystem(Contexts& contexts);
  void Execute() override;

 private:
  ecs::Group& _players;
  std::vector<TeenPattiEntity*> _snapshot;
};
