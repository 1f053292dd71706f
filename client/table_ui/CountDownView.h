#pragma once
#include <string_view>

#include "client/table/ICountDownView.h"
#include "platform/engine/Component.h"

namespace engine {
class Label;
class Object;
}  // namespace engine

// The banner counting down to the next hand.
class CountDownView final : public engine::Component, public ICountDownView {
 public:
  engine::Object* Parent = nullptr;
  engine::Label* text = nullptr;

  void Show() override;
  void Hide() override;
  void SetText(std::string_view message) override;
};
