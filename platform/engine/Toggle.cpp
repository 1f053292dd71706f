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

}  // namespace engine
