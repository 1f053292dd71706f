/*
 * Runs the SMS code panel: it hands the typed code, a cancel or a resend request to AuthManager
 * and counts down until another code may be requested. Show, OnResend and CodeSent each restart
 * resendWait_, Update lowers it by the frame time, and ShowResendCaption turns it into the
 * button's state and caption.
 */
#include "client/auth/SmsVerification.h"

#include <algorithm>
#include <cmath>

#include "client/auth/AuthManager.h"
#include "client/services/audio/AudioService.h"
#include "client/services/language/LanguageManager.h"
#include "client/services/screens/Toast.h"
#include "platform/engine/Button.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Label.h"
#include "platform/engine/Object.h"
#include "platform/engine/TextInput.h"

SmsVerification* SmsVerification::Instance = nullptr;

void SmsVerification::Awake() {
  Instance = this;
  // Hidden from the start, before anything can ask it to show.
  Hide();
}

void SmsVerification::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void SmsVerification::Show() {
  // Another code is offered a while after this verification asked for one.
  resendWait_ = kResendWaitSeconds;
  ShowResendCaption();
  if (panel != nullptr) panel->SetActive(true);
}

void SmsVerification::Hide() {
  if (panel != nullptr) panel->SetActive(false);
}

void SmsVerification::OnCodeSubmit() {
  const std::string code = codeInput != nullptr ? codeInput->GetText() : std::string();
  // An empty code never reaches AuthManager; the panel stays open for another try.
  if (code.empty()) {
    if (Toast::Instance != nullptr)
      Toast::Instance->ShowError(LanguageManager::GetString("msg_enter_code", "Enter code!!"));
    return;
  }
  if (AuthManager* auth = AuthManager::Instance()) auth->VerifyReceivedPhoneCode(code);
}

void SmsVerification::OnCancel() {
  AudioService::Singleton().Play(SoundType::ButtonClick);
  if (AuthManager* auth = AuthManager::Instance()) {
    // With a manager present the cancel is left to it; the panel is closed directly only when
    // there is none.
    auth->CancelPhoneVerification();
  } else {
    Hide();
  }
}

void SmsVerification::OnResend() {
  // The wait is checked here too, so a call that does not come through the locked button is also
  // ignored.
  if (resendWait_ > 0) return;
  AudioService::Singleton().Play(SoundType::ButtonClick);
  // No second request until this one is answered: the next code starts the wait again.
  resendWait_ = kResendWaitSeconds;
  ShowResendCaption();
  if (AuthManager* auth = AuthManager::Instance()) auth->ResendPhoneCode();
}

void SmsVerification::CodeSent() {
  if (codeInput != nullptr) codeInput->SetText("");
  resendWait_ = kResendWaitSeconds;
  ShowResendCaption();
}

void SmsVerification::Update() {
  if (resendWait_ <= 0) return;
  // Without the clamp, a 1.5 s frame with 0.2 s left would give -1.3, which rounds to -1 instead
  // of 0, and the button would stay locked.
  resendWait_ = std::max(0.0f, resendWait_ - GetEngine().Time().deltaTime);
  ShowResendCaption();
}

void SmsVerification::ShowResendCaption() {
  // Rounding up keeps the count at 1 until the wait is really over: 29.4 shows 30, 0.2 shows 1.
  const int seconds = static_cast<int>(std::ceil(resendWait_));
  // Update calls this on every frame of the wait, but the button and caption change only with the
  // whole second. The initial -1 matches no count, so the first call always writes.
  if (seconds == shownSeconds_) return;
  shownSeconds_ = seconds;
  if (resendButton != nullptr) resendButton->interactable = seconds == 0;
  if (resendCaption == nullptr) return;
  resendCaption->SetText(seconds == 0 ? LanguageManager::GetString("btn_resend_code", "Resend code")
                                      : LanguageManager::Format("btn_resend_code_in", "Resend in {0} s",
                                                                {std::to_string(seconds)}));
}
