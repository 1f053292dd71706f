#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Tweens.h"

namespace engine {
class CanvasGroup;
}

// A panel that fades in and out over half a second on its object's canvas group; it starts invisible
// and taking no input.
class BasePanel : public engine::Component {
 public:
  static constexpr float kFadeSeconds = 0.5f;

  engine::CanvasGroup* canvasGroup = nullptr;

  // Input on or off at once, then the opacity towards 1 or 0 from where it is now.
  void ShowBetPanel(bool isShow);
  bool IsShown() const { return shown_; }

 protected:
  void Awake() override;

 private:
  engine::Tween fade_;
  bool shown_ = false;
};
