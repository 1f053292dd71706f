#pragma once
#include "platform/engine/Component.h"

namespace engine {
class Label;
}

// Holds the countdown banner's number label (the first label among its children).
class CountDownManager final : public engine::Component {
 public:
  engine::Label* countDownNumber = nullptr;

 protected:
  void Awake() override;
};
