#pragma once
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Routines.h"

namespace engine {
class Label;
class Object;
}  // namespace engine

// A one-line message banner: red for errors, green for successes, hidden again after three seconds
// of game time. A new message replaces the shown one at once and restarts the timer; nothing queues.
class Toast final : public engine::Component {
 public:
  // The most recently created toast.
  static Toast* Instance;

  engine::Object* panel = nullptr;  // the banner
  engine::Label* message = nullptr;

  void ShowError(std::string_view text);
  void ShowSuccess(std::string_view text);
  void Hide();

  static constexpr float kShowSeconds = 3.0f;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Show(std::string_view text, bool error);
  engine::RoutineHandle pendingHide_ = 0;
};
