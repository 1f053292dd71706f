#pragma once
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Routines.h"

namespace engine {
class Label;
class Object;
}  // namespace engine

// A message banner: red for errors, green for successes, hidden again after three seconds of game time.
// A new message replaces the shown one at once and restarts the timer; nothing queues. A text too long
// for one line wraps, in a smaller size down to kMinFontSize, and the banner grows to hold what still
// does not fit.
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
  static constexpr int kMinFontSize = 16;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Show(std::string_view text, bool error);
  void Fit();
  engine::RoutineHandle pendingHide_ = 0;
  // The sizes the scene built, taken at the first message.
  int baseFontSize_ = 0;
  float baseHeight_ = 0;
  float basePanelHeight_ = 0;
  float baseRootHeight_ = 0;
};
