#pragma once
#include "platform/engine/Component.h"

namespace engine {
class Button;
class Label;
class Object;
class TextInput;
}  // namespace engine

// The panel where the user types the code that came by SMS. Hidden until a phone verification starts.
// Besides submitting, the user can give up (cancel) or ask for another code (resend), which is offered
// once a short wait after the last code has passed; the identity service's own limits apply on top.
class SmsVerification final : public engine::Component {
 public:
  // The latest created panel.
  static SmsVerification* Instance;
  static constexpr float kResendWaitSeconds = 30.0f;

  engine::Object* panel = nullptr;
  engine::TextInput* codeInput = nullptr;
  engine::Button* resendButton = nullptr;
  engine::Label* resendCaption = nullptr;

  void Show();
  void Hide();
  void OnCodeSubmit();
  void OnCancel();
  void OnResend();
  // A code went out: the field is emptied and resending waits kResendWaitSeconds.
  void CodeSent();
  float ResendWaitLeft() const { return resendWait_; }

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void ShowResendCaption();
  float resendWait_ = 0;
  int shownSeconds_ = -1;
};
