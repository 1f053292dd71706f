#pragma once
#include <cstdint>
#include <string>

#include "client/services/language/ILocalisedView.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace engine {
class AnimationPlayer;
class Label;
}  // namespace engine

// A two-state switch: its "On" and "Off" animation states move the knob; a tap flips it and raises
// onValueChanged; SetOn with isSilent changes the look and state without raising it.
class CustomToggle final : public engine::Component, public ILocalisedView {
 public:
  engine::Label* txtOn = nullptr;
  engine::Label* txtOff = nullptr;
  std::string lblOn = "On";
  std::string lblOff = "Off";
  engine::AnimationPlayer* animator = nullptr;
  engine::Event<bool> onValueChanged;

  bool isOn() const { return m_IsOn; }
  void SetOn(bool flag, bool isSilent);
  void Toggle();
  // The captions are the localised "toggle_on" and "toggle_off", `lblOn` and `lblOff` when the list lacks
  // them.
  void Relabel() override;

 protected:
  void Start() override;

 private:
  static std::int32_t OnHash();
  static std::int32_t OffHash();
  bool m_IsOn = false;
};
