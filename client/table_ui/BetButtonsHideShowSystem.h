#pragma once
#include <vector>

#include "client/ecs/TeenPattiContext.h"
#include "platform/ecs/Systems.h"

class Contexts;

// Every frame: blind or chaal by whether the local player has seen; show when the room allows it,
// else side show for a seen player the server marked eligible; table show while the player is in the hand.
class BetButtonsHideShowSystem final : public ecs::IExecuteSystem {
 public:
  explicit BetButtonsHideShowSystem(Contexts& contexts);
  void Execute() override;

 private:
  Contexts& _contexts;
  ecs::Group& _self;
  std::vector<TeenPattiEntity*> _snapshot;
};
