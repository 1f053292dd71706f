#pragma once

#include "platform/engine/Event.h"
#include "platform/engine/Widget.h"

namespace engine {

// An on/off switch: a tap flips it and raises onValueChanged with the new state. `checkmark` (if set)
// is shown only while on.
class Toggle : public Widget {
 public:
  const char* Kind() const override { return "Toggle"; }
  bool CatchesPointer() const override { return true; }
  bool HandlesPointer() const override { return true; }
  void OnClick() override;
  std::string_view Text() const override { return isOn_ ? "on" : "off"; }

  bool IsOn() const { return isOn_; }
  void SetIsOn(bool on);  // raises onValueChanged when the state changes
  void SetIsOnWithoutNotify(bool on);

  std::unique_ptr<Component> Clone() const override;
  void RemapReferences(const std::function<Object*(Object*)>& map) override;

  Event<bool> onValueChanged;
  Object* checkmark = nullptr;

 protected:
  void Start() override;

 private:
  void Show();
  bool isOn_ = false;
};

}  // namespace engine
