#pragma once
#include "platform/engine/Component.h"

namespace engine {
class Object;
class TextInput;
}  // namespace engine

// The panel where the user types the code that came by SMS. Hidden until a phone verification starts.
class SmsVerification final : public engine::Component {
 public:
  // The latest created panel.
  static SmsVerification* Instance;

  engine::Object* panel = nullptr;
  engine::TextInput* codeInput = nullptr;

  void Show();
  void Hide();
  void OnCodeSubmit();

 protected:
  void Awake() override;
  void OnDestroy() override;
};
