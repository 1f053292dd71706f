#pragma once
#include <cstdint>

#include "client/ecs/TeenPattiContext.h"
#include "platform/engine/Component.h"

// "Pot Limit: 1,000,000" on the label of its object.
class PotLimitTextBinder final : public engine::Component, public IAnyRoomPotLimitListener {
 public:
  void OnAnyRoomPotLimit(TeenPattiEntity* entity, std::int64_t value) override;

 protected:
  void Awake() override;
};
