#pragma once
#include "client/lobby/PlayerRankDetail.h"
#include "platform/engine/Component.h"

namespace engine {
class Label;
}

// One prize rule: the rank (or band of ranks) and its prize.
class ContestRulesView final : public engine::Component {
 public:
  engine::Label* ruleNameText = nullptr;
  engine::Label* priceText = nullptr;

  void Bind(const ContestRules& rules);
};
