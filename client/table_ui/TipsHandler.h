#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"

namespace engine {
class Object;
}

// The row of tip chips, one copy of the chip template per amount. The chips only show the amounts; the
// tip itself is sent by the control bound to InputManager::OnSendTipsClick.
class TipsHandler final : public engine::Component {
 public:
  std::vector<std::int32_t> tips;
  engine::Object* chipTemplate = nullptr;  // a label with a button
  engine::Object* Container = nullptr;

 protected:
  void Start() override;
};
