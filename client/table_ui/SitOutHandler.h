#pragma once
#include "client/ecs/TeenPattiContext.h"
#include "platform/engine/Component.h"

namespace engine {
class Toggle;
}

// The sit-out switch: turning it on asks to sit out from the next hand, off to sit in again. A
// server-side sit-out of the local player turns it on without sending anything.
class SitOutHandler final : public engine::Component, public IAnyPlayerSitOutListener {
 public:
  engine::Toggle* toggle = nullptr;

  void OnValueChange(bool value);
  // Sets the switch without sending a command.
  void SetSitOut(bool isOn);
  void OnAnyPlayerSitOut(TeenPattiEntity* entity) override;

 protected:
  void Start() override;
};
