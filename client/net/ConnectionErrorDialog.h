#pragma once
#include <functional>
#include <string_view>

#include "platform/engine/Component.h"

namespace engine {
class Button;
class Label;
class Object;
}  // namespace engine

// The login screen's message for a connection that failed or was lost: why, and a retry button when
// trying again can help. Nothing is retried without the user's tap.
class ConnectionErrorDialog final : public engine::Component {
 public:
  // The latest created dialog.
  static ConnectionErrorDialog* Instance;

  engine::Object* panel = nullptr;
  engine::Label* message = nullptr;
  engine::Button* retryButton = nullptr;
  engine::Button* closeButton = nullptr;
  // What the retry button does (set by the scene: connect the signed-in user again).
  std::function<void()> retry;

  // Shows `text`; with `canRetry` false the retry button is hidden (the cause will not go by trying).
  void Show(std::string_view text, bool canRetry);
  void Hide();
  void OnRetry();
  bool Shown() const;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  static constexpr int kMessageSize = 24;
  static constexpr int kMinMessageSize = 16;
  float closeX_ = -1;
};
