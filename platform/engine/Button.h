#pragma once

#include "platform/engine/Color.h"
#include "platform/engine/Event.h"
#include "platform/engine/Widget.h"

namespace engine {

class Image;

// A tappable control. Its look is the Image on the same object (if any), tinted while pressed and when
// not interactable.
class Button : public Widget {
 public:
  const char* Kind() const override { return "Button"; }
  bool CatchesPointer() const override { return true; }
  bool HandlesPointer() const override { return true; }
  void OnPointerDown(Vec2 p) override;
  void OnPointerUp(Vec2 p) override;
  void OnClick() override;
  void Draw(DrawContext& ctx) override;

  std::unique_ptr<Component> Clone() const override;

  Event<> onClick;
  Color pressedTint = Color::Rgb(0xc8c8c8);
  Color disabledTint = Color::Rgb(0x8c8c8c, 200);

 protected:
  void Awake() override;

 private:
  Image* target_ = nullptr;
  bool pressed_ = false;
};

}  // namespace engine
