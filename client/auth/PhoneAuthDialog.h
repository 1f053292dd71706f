#pragma once
#include "platform/engine/Component.h"

namespace engine {
class Button;
class Object;
class TextInput;
}  // namespace engine

// The lobby's dialog for linking a phone number to the signed-in account.
class PhoneAuthDialog final : public engine::Component {
 public:
  static PhoneAuthDialog* Instance;

  engine::TextInput* inputPhone = nullptr;
  engine::Button* btnSubmit = nullptr;
  engine::Object* panel = nullptr;

  void Show();
  void Hide();
  void OnLoginClick();

 protected:
  void Awake() override;
  void OnDestroy() override;
};
