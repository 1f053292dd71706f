/*
 * Takes the phone number typed into a panel and starts its verification through AuthManager. A
 * click on submit locks the button, turns an empty field away with a toast and stores the
 * upper-cased text in the preferences. In development mode it ends there with a toast; otherwise
 * the panel gives way to the loading screen and the verification is requested.
 */
#include "client/auth/PhoneAuthDialog.h"

#include "client/auth/AuthManager.h"
#include "client/auth/IdentitySettings.h"
#include "client/auth/PhoneNumber.h"
#include "client/services/audio/AudioService.h"
#include "client/services/language/LanguageManager.h"
#include "client/services/screens/Loading.h"
#include "client/services/screens/Toast.h"
#include "platform/engine/Button.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/TextInput.h"

PhoneAuthDialog* PhoneAuthDialog::Instance = nullptr;

void PhoneAuthDialog::Awake() {
  Instance = this;
}

void PhoneAuthDialog::OnDestroy() {
  // A newer dialog may have taken over Instance in its Awake; that one must stay registered.
  if (Instance == this) Instance = nullptr;
}

void PhoneAuthDialog::Show() {
  // A dialog opened again takes a new number.
  if (btnSubmit != nullptr) btnSubmit->interactable = true;
  if (panel != nullptr) panel->SetActive(true);
}

void PhoneAuthDialog::Hide() {
  if (panel != nullptr) panel->SetActive(false);
}

void PhoneAuthDialog::OnLoginClick() {
  AudioService::Singleton().Play(SoundType::ButtonClick);
  const std::string typed = inputPhone != nullptr ? inputPhone->GetText() : std::string();
  const std::string upper = phone::UpperCased(typed);
  if (btnSubmit != nullptr) btnSubmit->interactable = false;
  // Upper-casing keeps the length, so this is true exactly when the field is empty or missing.
  if (upper.empty()) {
    if (Toast::Instance != nullptr)
      Toast::Instance->ShowError(LanguageManager::GetString("msg_enter_number", "Enter number.."));
    if (btnSubmit != nullptr) btnSubmit->interactable = true;
    return;
  }
  GetEngine().Prefs().SetString(phone::kUserNamePreference, upper);
  if (IdentitySettings::Current().developmentMode) {
    if (Toast::Instance != nullptr)
      Toast::Instance->ShowError(LanguageManager::GetString("msg_not_compatible", "Not compatible..."));
    return;
  }
  Hide();
  if (Loading::Instance != nullptr)
    Loading::Instance->Show(LanguageManager::GetString("msg_sending_sms", "Sending SMS..."));
  // Uses `typed`, not the stored copy: "98765" is sent as "+91 98765".
  if (AuthManager* auth = AuthManager::Instance())
    auth->VerifyPhoneNumber(phone::WithCountryPrefix(typed), true);
}
