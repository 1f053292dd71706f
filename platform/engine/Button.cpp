#include "platform/engine/Button.h"

#include "platform/engine/Image.h"
#include "platform/engine/Object.h"

namespace engine {

void Button::Awake() {
  target_ = GetObject().GetComponent<Image>();
}

void Button::OnPointerDown(Vec2) {
  pressed_ = true;
}
void Button::OnPointerUp(Vec2) {
  pressed_ = false;
}

void Button::OnClick() {
  pressed_ = false;
  if (Interactable()) onClick.Invoke();
}

void Button::Draw(DrawContext&) {
  // The tint is decided at draw time so it follows interactable changes without a hook.
  if (!target_) return;
  target_->tint = !Interactable() ? disabledTint : pressed_ ? pressedTint : kWhite;
}

std::unique_ptr<Component> Button::Clone() const {
  auto c = std::make_unique<Button>();
  c->CopyWidgetFrom(*this);
  c->pressedTint = pressedTint;
  c->disabledTint = disabledTint;
  return c;
}

}  // namespace engine
