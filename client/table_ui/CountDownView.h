#pragma once
#include <string_view>

#include "platform/engine/Component.h"

namespace engine {
class Label;
class Object;
}  // namespace engine

// The banner counting down to the next hand.
class CountDownView final : public engine::Component {
 public:
  engine::Object* Parent = nullptr;
  engine::Label* text = nullptr;

  void Show();
  void Hide();
  void SetText(std::string_view message);
};
