#pragma once
#include "platform/engine/Component.h"

namespace engine {
class TextInput;
}

// Asks the server to change the display name; the server checks it and answers with a fresh profile.
class ChangeNameDialog final : public engine::Component {
 public:
  static ChangeNameDialog* Instance;

  engine::Object* panel = nullptr;
  engine::TextInput* input = nullptr;

  void Show();
  void Hide();
  void OnChangeName();

 protected:
  void Awake() override;
  void OnDestroy() override;
};
