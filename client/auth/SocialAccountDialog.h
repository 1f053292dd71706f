#pragma once
#include <functional>
#include <optional>
#include <string>

#include "platform/engine/Component.h"

namespace engine {
class Object;
class TextInput;
}  // namespace engine

// The social stand-in's login screen: asks for the name of a test account. Cancelling, or the dialog
// going away while it asks, logs nobody in.
class SocialAccountDialog final : public engine::Component {
 public:
  static SocialAccountDialog* Instance;

  engine::Object* panel = nullptr;
  engine::TextInput* nameInput = nullptr;

  // Shows the dialog; `done` is called once, with the name or none.
  void Ask(std::function<void(std::optional<std::string>)> done);
  void OnConfirm();
  void OnCancel();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Finish(std::optional<std::string> name);
  std::function<void(std::optional<std::string>)> done_;
};
