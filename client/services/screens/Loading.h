#pragma once
#include <string_view>

#include "platform/engine/Component.h"

namespace engine {
class Label;
class Object;
}  // namespace engine

// A blocking overlay with a message, shown while a sign-in, connection or room operation runs.
// Show and Hide do not count: one Hide removes it whatever number of Shows came before.
class Loading final : public engine::Component {
 public:
  // The most recently created overlay.
  static Loading* Instance;

  engine::Object* panel = nullptr;  // the overlay
  engine::Label* message = nullptr;

  void Show(std::string_view text);
  void Hide();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};
