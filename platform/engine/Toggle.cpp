/*
 * Holds one boolean and mirrors it to the checkmark's active state; a tap goes through SetIsOn,
 * which also raises the event.
 */
#include "platform/engine/Toggle.h"

#include "platform/engine/Object.h"

namespace engine {

void Toggle::Start() {
  Show();
}

void Toggle::OnClick() {
  if (Interactable()) SetIsOn(!isOn_);
}

void Toggle::SetIsOn(bool on) {
  // A listener that sets the same state again stops here.
  if (on == isOn_) return;
  isOn_ = on;
  Show();
  onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  Show();
}

void Toggle::Show() {
  if (checkmark) checkmark->SetActive(isOn_);
}

std::unique_ptr<Component> Toggle::Clone() const {
  auto c = std::make_unique<Toggle>();
  c->CopyWidgetFrom(*this);
  // Still the original's object until RemapReferences swaps it.
  c->checkmark = checkmark;
  c->isOn_ = isOn_;
  return c;
}

void Toggle::RemapReferences(const std::function<Object*(Object*)>& map) {
  checkmark = map(checkmark);
}

}  // namespace engine
