#pragma once
#include "client/ecs/TeenPattiContext.h"
#include "platform/engine/Component.h"

// The local player's seat number, counted from 1, on the label of its object.
class MySlotTextBinder final : public engine::Component, public IAnySlotListener {
 public:
  void OnAnySlot(TeenPattiEntity* entity, int value) override;

 protected:
  void Awake() override;
};
