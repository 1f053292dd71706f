#pragma once
#include <cstdint>
#include <vector>

#include "client/ecs/TeenPattiContext.h"
#include "platform/ecs/Systems.h"

class Contexts;

// Every frame: the bet buttons take taps only when the local player's chips cover the selected amount,
// and table show only when they cover the last bet for each other player still in (twice that seen).
class CheckLowBalanceSystem final : public ecs::IExecuteSystem {
 public:
  explicit CheckLowBalanceSystem(Contexts& contexts);
  void Execute() override;

  // The chips a table show costs: the last bet per opponent still in the hand, doubled once seen.
  static std::int64_t TableShowCost(std::int64_t lastBet, std::int64_t opponents, bool seen);

 private:
  Contexts& _contexts;
  ecs::Group& _self;
  ecs::Group& _active;
  std::vector<TeenPattiEntity*> _snapshot;
};
