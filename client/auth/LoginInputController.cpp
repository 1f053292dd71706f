/*
 * Runs the login form: it restores the last number, shows connectivity and location problems, and
 * passes each sign-in choice to AuthManager. A phone login goes from OnLoginClick to PhoneSignIn,
 * which requests an SMS code or, in development mode, signs in with the developer account. The
 * login button is disabled for the length of an attempt and doubles as the guard against a second
 * one. The connection service turns it on again through a hook set in Awake, which finds the
 * current form by Instance.
 */
#include "client/auth/LoginInputController.h"

#include "client/auth/AuthManager.h"
#include "client/auth/IdentitySettings.h"
#include "client/auth/PhoneNumber.h"
#include "client/net/InternetConnectivityChecker.h"
#include "client/net/LoginConnectionService.h"
#include "client/services/audio/AudioService.h"
#include "client/services/language/LanguageManager.h"
#include "client/services/screens/Loading.h"
#include "client/services/screens/Toast.h"
#include "platform/engine/Button.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Label.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/TextInput.h"

LoginInputController* LoginInputController::Instance = nullptr;

void LoginInputController::Awake() {
  Instance = this;
  // The connection service makes the button usable again when an attempt ends. The hook reads Instance,
  // so it stays right when the scene is loaded again; one already put in place is left alone.
  auto& service = LoginConnectionService::singleton();
  if (!service.enableLoginButton) {
    service.enableLoginButton = [] {
      if (Instance != nullptr) Instance->EnableLogin();
    };
  }
}

void LoginInputController::EnableLogin() {
  if (loginButton != nullptr) loginButton->interactable = true;
}

void LoginInputController::Start() {
  // Offers the number from the last login that got past the empty check, as OnLoginClick stored
  // it.
  if (userNameInput != nullptr)
    userNameInput->SetText(GetEngine().Prefs().GetString(phone::kUserNamePreference));
  // The event listener hears only what is raised after it was added, so the first status line is
  // taken from the checker's present state.
  if (InternetConnectivityChecker* checker = InternetConnectivityChecker::Instance) {
    if (statusText != nullptr) statusText->SetText(StatusLine(checker->isConnected, checker->isLocation));
  }
}

void LoginInputController::OnEnable() {
  // Zero stands for not subscribed, which keeps a repeated enable from adding a second listener.
  // The callback captures this object, so OnDisable has to remove it.
  if (listener_ == 0) {
    listener_ = InternetConnectivityChecker::ConnectivityChangeEvent.AddListener(
        [this](InternetConnectivityChecker& sender, const ConnectivityEventArgs& args) {
          OnConnectivityChange(sender, args);
        });
  }
}

void LoginInputController::OnDisable() {
  if (listener_ != 0) InternetConnectivityChecker::ConnectivityChangeEvent.RemoveListener(listener_);
  listener_ = 0;
}

void LoginInputController::OnDestroy() {
  // Harmless after an earlier OnDisable, since listener_ is then already zero.
  OnDisable();
  // A newly loaded form may have taken over Instance before this one is destroyed; clearing it
  // regardless would cut the new form off from the hook.
  if (Instance == this) Instance = nullptr;
}

void LoginInputController::ExitGame() {
  AudioService::Singleton().Play(SoundType::ButtonClick);
  GetEngine().Quit(0);
}

// An empty result clears the label. With both missing, the internet message comes first and the
// GPS message goes on a second line.
std::string LoginInputController::StatusLine(bool isConnected, bool isLocation) {
  std::string text =
      isConnected ? "" : LanguageManager::GetString("msg_no_internet", "No internet connection!!");
  if (!text.empty()) text += "\n";
  if (!isLocation) text += LanguageManager::GetString("msg_gps_disabled", "GPS is not enabled!!");
  return text;
}

void LoginInputController::OnConnectivityChange(InternetConnectivityChecker&,
                                                const ConnectivityEventArgs& args) {
  if (statusText != nullptr) statusText->SetText(StatusLine(args.IsConnected, args.IsLocation));
}

void LoginInputController::OnLoginClick() {
  // With location known to be off the click is ignored, without sound or toast, as the status line
  // already names the problem. Without a checker the login goes ahead.
  if (InternetConnectivityChecker::Instance != nullptr &&
      !InternetConnectivityChecker::Instance->isLocation) {
    return;
  }
  AudioService::Singleton().Play(SoundType::ButtonClick);
  const std::string typed = userNameInput != nullptr ? userNameInput->GetText() : std::string();
  const std::string upper = phone::UpperCased(typed);
  // Disabled before anything else happens; each path that gives up early must enable it again, as
  // the empty field does below and PhoneSignIn does when there is no manager.
  if (loginButton != nullptr) loginButton->interactable = false;
  if (upper.empty()) {
    if (Toast::Instance != nullptr)
      Toast::Instance->ShowError(LanguageManager::GetString("msg_enter_username", "Enter username.."));
    if (loginButton != nullptr) loginButton->interactable = true;
    return;
  }
  // The upper-cased text is only what is remembered for next time; the sign-in itself uses the
  // text as typed.
  GetEngine().Prefs().SetString(phone::kUserNamePreference, upper);
  PhoneSignIn(typed);
}

void LoginInputController::OnSubmit() {
  if (loginButton != nullptr && !loginButton->Interactable()) return;
  OnLoginClick();
}

void LoginInputController::PhoneSignIn(const std::string& typed) {
  AuthManager* auth = AuthManager::Instance();
  if (auth == nullptr) {
    EnableLogin();
    return;
  }
  // Any earlier user is signed out first, so the new attempt does not start with the old identity
  // still in place.
  auth->SignOut();
  // In development mode the typed number plays no part beyond having to be non-empty: the account
  // comes from the settings.
  if (IdentitySettings::Current().developmentMode) {
    if (Loading::Instance != nullptr)
      Loading::Instance->Show(LanguageManager::GetString("msg_signing_with_email", "Signing with email..."));
    auth->SigninWithEmailAsync();
    return;
  }
  if (Loading::Instance != nullptr)
    Loading::Instance->Show(LanguageManager::GetString("msg_sending_sms", "Sending SMS..."));
  // The false asks for a sign-in; true would link the number to the user already signed in.
  auth->VerifyPhoneNumber(phone::WithCountryPrefix(typed), false);
}

void LoginInputController::OnLoginWithFacebookClick() {
  // Without a manager the click does nothing. The phone field and its stored preference are not
  // involved.
  if (AuthManager* auth = AuthManager::Instance()) auth->LoginWithFacebook();
}

void LoginInputController::OnLoginWithAnonymusClick() {
  if (AuthManager* auth = AuthManager::Instance()) auth->LoginWithAnonymous();
}
