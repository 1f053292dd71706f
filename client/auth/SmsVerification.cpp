#include "client/auth/SmsVerification.h"

#include "client/auth/AuthManager.h"
#include "client/services/screens/Toast.h"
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
  if (panel != nullptr) panel->SetActive(true);
}

void SmsVerification::Hide() {
  if (panel != nullptr) panel->SetActive(false);
}

void SmsVerification::OnCodeSubmit() {
  const std::string code = codeInput != nullptr ? codeInput->GetText() : std::string();
  if (code.empty()) {
    if (Toast::Instance != nullptr) Toast::Instance->ShowError("Enter code!!");
    return;
  }
  if (AuthManager* auth = AuthManager::Instance()) auth->VerifyReceivedPhoneCode(code);
}
