/*
 * Runs sign-in, account linking and the merge of two accounts against the identity service, and
 * logs in to the game server once a user is there. The dependency check begun in Start must
 * succeed before the service's handle exists; until then no credential can be signed in. Sign-in
 * tasks end in one common outcome handler, while the state listener makes the server connection.
 * One shared flag, set before a credential is asked for, decides whether it signs in or links.
 * Callbacks that use this object hold a weak reference to its life token and drop answers that
 * come after its destruction.
 */
#include "client/auth/AuthManager.h"

#include <exception>
#include <string_view>

#include "client/auth/IdentitySettings.h"
#include "client/auth/LoginInputController.h"
#include "client/auth/SignInReason.h"
#include "client/auth/SmsVerification.h"
#include "client/auth/SocialAccountDialog.h"
#include "client/core/MainThreadDispatcher.h"
#include "client/ecs/Contexts.h"
#include "client/net/LoginConnectionService.h"
#include "client/net/NetworkEntityService.h"
#include "client/net/NetworkExtension.h"
#include "client/services/language/LanguageManager.h"
#include "client/services/screens/Loading.h"
#include "client/services/screens/Toast.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/identity/App.h"
#include "platform/identity/Auth.h"
#include "platform/identity/FacebookAuthProvider.h"
#include "platform/identity/OutboxSmsRetriever.h"
#include "platform/identity/PhoneAuthProvider.h"
#include "platform/identity/User.h"
#include "platform/social/SocialSdk.h"
#include "protocol/ParamObject.h"

namespace id = platform::identity;
using UserTask = id::Task<std::shared_ptr<id::User>>;

engine::Event<> AuthManager::OnAuthStateChangedEvent;
engine::Event<> AuthManager::OnAccountLinkFailEvent;

namespace {

constexpr const char* kFacebookPermission = "public_profile";

// The screens behind these helpers may be absent from the current scene, so each helper tests the
// instance first.
void ShowLoading(std::string_view text) {
  if (Loading::Instance != nullptr) Loading::Instance->Show(text);
}
void HideLoading() {
  if (Loading::Instance != nullptr) Loading::Instance->Hide();
}
void ToastError(std::string_view text) {
  if (Toast::Instance != nullptr) Toast::Instance->ShowError(text);
}
void ToastSuccess(std::string_view text) {
  if (Toast::Instance != nullptr) Toast::Instance->ShowSuccess(text);
}
void ShowSmsPanel() {
  if (SmsVerification::Instance != nullptr) SmsVerification::Instance->Show();
}
void HideSmsPanel() {
  if (SmsVerification::Instance != nullptr) SmsVerification::Instance->Hide();
}

std::string Text(std::string_view key, std::string_view defaultValue) {
  return LanguageManager::GetString(key, defaultValue);
}

// An operation's name as the toasts show it; the log keeps the English name.
std::string OperationName(const std::string& operation) {
  // These strings must match the names given to TaskOutcome exactly; an unknown name is shown
  // untranslated.
  if (operation == "Sign-in") return Text("op_sign_in", operation);
  if (operation == "Link Account") return Text("op_link_account", operation);
  if (operation == "Unlink") return Text("op_unlink", operation);
  if (operation == "Merge") return Text("op_merge", operation);
  return operation;
}

// The name is translated first and then replaces {0}: with no translations, "{0} completed!!" and
// "Sign-in" give "Sign-in completed!!".
std::string OperationText(std::string_view key, std::string_view defaultValue, const std::string& operation) {
  return LanguageManager::Format(key, defaultValue, {OperationName(operation)});
}

// A sign-in attempt is over without a signed-in user: the form can be used again.
void EndSignInAttempt() {
  if (LoginInputController::Instance != nullptr) LoginInputController::Instance->EnableLogin();
}

// Passes the identity library's work to the main thread dispatcher, where the continuations asked
// for on the frame thread run.
id::FramePost FramePost() {
  return [](std::function<void()> work) { MainThreadDispatcher::executeInUpdate(std::move(work)); };
}

// A user can have several linked providers, so the whole list is searched.
bool HasProvider(const id::User& user, std::string_view providerId) {
  for (const auto& info : user.ProviderData()) {
    if (info.providerId == providerId) return true;
  }
  return false;
}

}  // namespace

// Wraps a member function as a task continuation. A task can finish after OnDestroy has reset the
// life token, so the weak pointer is tested before this is used.
template <class T>
std::function<void(const id::Task<T>&)> AuthManager::Guarded(void (AuthManager::*step)(const id::Task<T>&)) {
  return [this, step, alive = std::weak_ptr<int>(_alive)](const id::Task<T>& task) {
    if (alive.expired()) return;
    (this->*step)(task);
  };
}

void AuthManager::OnCreated() {
  // Comes first, since the continuations started later are posted through this dispatcher.
  MainThreadDispatcher::init(false);
  const IdentitySettings settings = IdentitySettings::Current();
  // The merge signs in to the other account only for a moment: its session is never kept.
  identityConfig = settings.ConfigJson(false);
  developerEmail = settings.developerEmail;
  developerPassword = settings.developerPassword;
  // A test may have put its own token source in place before this object existed.
  auto& commands = NetworkEntityService::singleton();
  if (commands.tokenProvider() == nullptr) commands.SetTokenProvider(this);
  SetUpSocial();
}

// Sets the account prompt before anything else, so it is in place also when the SDK is already
// running or no key is configured. An exception is logged and goes no further, which leaves the
// other sign-in methods usable.
void AuthManager::SetUpSocial() {
  try {
    auto& social = platform::social::SocialSdk::Instance();
    social.SetAccountPrompt([](std::function<void(std::optional<std::string>)> done) {
      if (SocialAccountDialog::Instance != nullptr) {
        SocialAccountDialog::Instance->Ask(std::move(done));
      } else {
        engine::Log::Warning("There is no Facebook login dialog in this scene");
        // Answered even without a dialog, so that the login asking for an account gets a reply.
        done(std::nullopt);
      }
    });
    // The SDK is a shared instance and can already be initialised when this object is made; then
    // it is only activated and Init is skipped.
    if (social.IsInitialized()) {
      social.ActivateApp();
      return;
    }
    platform::social::SocialConfig config;
    config.signingKeyFile = IdentitySettings::Current().socialKeyFile;
    if (config.signingKeyFile.empty()) {
      // Runs without a server of ours (tools, tests of other screens) have no key to sign with.
      engine::Log::Warning("Facebook sign-in is off: no social signing key file is configured");
      return;
    }
    social.Init(
        config,
        [] {
          auto& sdk = platform::social::SocialSdk::Instance();
          if (sdk.IsInitialized()) {
            sdk.ActivateApp();
          } else {
            engine::Log::Error("Failed to Initialize the Facebook SDK");
          }
        },
        [](bool isAppShown) {
          // Stops the engine's time while the app is not shown and lets it run at normal speed
          // again afterwards.
          if (engine::Engine* engine = AppEngine::Get()) engine->SetTimeScale(isAppShown ? 1.0f : 0.0f);
        });
  } catch (const std::exception& e) {
    engine::Log::Error("Facebook SDK set-up failed: {}", e.what());
  }
}

void AuthManager::Start() {
  id::App::CheckAndFixDependenciesAsync(FramePost())
      .ContinueWithOnFrameThread(
          [this, alive = std::weak_ptr<int>(_alive)](const id::Task<id::DependencyStatus>& task) {
            if (alive.expired()) return;
            // A failed or cancelled check has no result to read, so it counts as unavailable.
            _dependencyStatus =
                task.IsCompletedSuccessfully() ? task.Result() : id::DependencyStatus::UnavailableOther;
            if (_dependencyStatus == id::DependencyStatus::Available) {
              InitializeIdentity();
            } else {
              engine::Log::Error("Could not resolve all identity dependencies: {}",
                                 id::DependencyStatusName(_dependencyStatus));
            }
          });
}

// Creates two identity apps: the default one for the player's own session and a named one for the
// other account during a merge. Unusable settings for the first end the set-up; for the second
// they leave sign-in working, and only ConfirmLinkConflict then refuses to start.
void AuthManager::InitializeIdentity() {
  engine::Log::Info("Enabling data collection.");
  analytics::Analytics::SetAnalyticsCollectionEnabled(true);

  const IdentitySettings settings = IdentitySettings::Current();
  std::string error;
  auto options = id::AppOptions::FromJson(settings.ConfigJson(true), error);
  if (!options) {
    engine::Log::Error("The identity service settings are unusable: {}", error);
    return;
  }
  id::App* app = id::App::Create(*options, FramePost());
  _auth = id::Auth::GetAuth(app);
  if (_auth == nullptr) {
    engine::Log::Error("The identity service could not be started");
    return;
  }
  if (!settings.smsOutboxFile.empty()) {
    _auth->SetSmsRetriever(std::make_shared<id::OutboxSmsRetriever>(settings.smsOutboxFile));
  }
  // The returned id is kept for OnDestroy, which takes 0 to mean that no listener was added.
  _stateListener = _auth->AddStateChangedListener([this, alive = std::weak_ptr<int>(_alive)](id::Auth&) {
    if (!alive.expired()) AuthStateChanged();
  });

  auto linkOptions = id::AppOptions::FromJson(identityConfig, error);
  if (linkOptions) {
    // A separate app is needed because signing in to the other account on the default one would
    // replace the current user.
    _otherAuth = id::Auth::GetAuth(id::App::Create(*linkOptions, kLinkAppName, FramePost()));
  } else {
    engine::Log::Error("The \"{}\" identity configuration is unusable: {}", kLinkAppName, error);
  }

  // A user kept signed in from the last run connects without any tap.
  AuthStateChanged();
}

// The order matters: the listener is removed while its auth object still exists, and the pointers
// are cleared before the apps behind them are destroyed. Resetting the life token makes the
// guarded continuations still pending return early.
void AuthManager::OnDestroy() {
  if (_auth != nullptr && _stateListener != 0) _auth->RemoveStateChangedListener(_stateListener);
  _stateListener = 0;
  _auth = nullptr;
  _otherAuth = nullptr;
  _alive.reset();
  auto& commands = NetworkEntityService::singleton();
  // The provider may be one that a test put in place, so it is removed only when it is this
  // object.
  if (commands.tokenProvider() == this) commands.SetTokenProvider(nullptr);
  // This object made the apps; their sessions stay on disk for the next run.
  id::App::Destroy(kLinkAppName);
  id::App::Destroy(id::App::kDefaultName);
  Singleton<AuthManager>::OnDestroy();
}

// Compares the service's user with the one last seen, so a repeated call for the same user does
// nothing. Going from nobody to a user starts the server login and tells the subscribers; going
// from a user to nobody only logs and clears _user.
void AuthManager::AuthStateChanged() {
  if (_auth == nullptr) return;
  std::shared_ptr<id::User> current = _auth->CurrentUser();
  // Linking keeps the same user, so it must never restart the connection.
  if (current == _user || _isLinkAccount) return;
  if (!current && _user) engine::Log::Info("Signed out {}", _user->UserId());
  _user = current;
  if (!current) return;
  engine::Log::Info("Signed in {}", current->UserId());
  ConnectWithFreshToken(current);
  OnAuthStateChangedEvent.Invoke();
}

void AuthManager::ConnectWithFreshToken(const std::shared_ptr<id::User>& user) {
  ShowLoading(Text("msg_connecting_server", "Connecting with server.."));
  // Passing true forces a refresh, so the server login does not get a cached token that may be
  // close to expiry.
  user->TokenAsync(true).ContinueWithOnFrameThread(
      [alive = std::weak_ptr<int>(_alive)](const id::Task<std::string>& task) {
        if (alive.expired()) return;
        HideLoading();
        if (!task.IsCompletedSuccessfully()) {
          // A cancelled task may carry no errors, so the list is tested before its front is read.
          const auto errors = task.FlattenedErrors();
          engine::Log::Warning("The ID token for the server login could not be had: {}",
                               errors.empty() ? std::string("cancelled") : errors.front().message);
          const std::string reason = signin::Reason(errors);
          // Nothing here signs the user out: the identity session remains, and Reconnect can try
          // the server again.
          ToastError(!reason.empty() ? reason : Text("msg_something_wrong", "Some thing went wrong.."));
          EndSignInAttempt();
          return;
        }
        LoginConnectionService::singleton().Login(task.Result());
      });
}

// False means that nobody is signed in and nothing was started. True means only that a token was
// asked for, not that the server has accepted the login.
bool AuthManager::Reconnect() {
  std::shared_ptr<id::User> user = _auth != nullptr ? _auth->CurrentUser() : nullptr;
  if (!user) return false;
  // Stored before connecting, so that AuthStateChanged sees no new user and does not connect the
  // same one a second time.
  _user = user;
  ConnectWithFreshToken(user);
  return true;
}

void AuthManager::LoginWithAnonymous() {
  // Cleared before the sign-in starts, because AuthStateChanged ignores a new user while the flag
  // is set.
  _isLinkAccount = false;
  if (_auth == nullptr) {
    engine::Log::Error("Sign-in is not possible: the identity service is not initialised");
    ToastError(Text("msg_no_identity_connection", "No connection to the sign-in service."));
    EndSignInAttempt();
    return;
  }
  _auth->SignInAnonymouslyAsync().ContinueWithOnFrameThread(Guarded(&AuthManager::SignInFinished));
}

void AuthManager::LoginWithFacebook() {
  // The current user leaves before the dialog opens, so a cancelled Facebook login does not bring
  // the earlier session back.
  SignOut();
  _isLinkAccount = false;
  FacebookLogIn();
}

// Leaves the current user signed in; the flag makes OnCredential link the Facebook credential to
// that user instead of signing in with it.
void AuthManager::LinkFacebook() {
  _isLinkAccount = true;
  FacebookLogIn();
}

// An error in the login result is only logged. What happens next depends on whether the SDK
// reports a session, which is read later, on the frame thread.
void AuthManager::FacebookLogIn() {
  platform::social::SocialSdk::Instance().LogInWithReadPermissions(
      {kFacebookPermission},
      [alive = std::weak_ptr<int>(_alive), this](const platform::social::LoginResult& result) {
        if (!result.error.empty()) engine::Log::Warning("Facebook login failed: {}", result.error);
        // The dialog may answer from another thread than the frame's.
        MainThreadDispatcher::executeInUpdate([alive, this] {
          if (!alive.expired()) OnFacebookResult(platform::social::SocialSdk::Instance().IsLoggedIn());
        });
      });
}

// Turns a Facebook session into an identity credential, which then takes the same path as one from
// a phone number.
void AuthManager::OnFacebookResult(bool loggedIn) {
  const auto token = platform::social::SocialSdk::Instance().CurrentAccessToken();
  if (!loggedIn || !token) {
    engine::Log::Info("User cancelled login");
    return;
  }
  engine::Log::Info("Facebook user id: {}", token->userId);
  for (const auto& permission : token->permissions)
    engine::Log::Info("Facebook permission: {}", permission);
  OnCredential(id::FacebookAuthProvider::GetCredential(token->tokenString));
}

void AuthManager::VerifyPhoneNumber(const std::string& phoneNumber, bool isLinkAccount) {
  _isLinkAccount = isLinkAccount;
  _phoneNumber = phoneNumber;
  // The token came from an earlier verification, perhaps of another number, so the first SMS is
  // asked for without one.
  _resendToken.reset();
  ShowSmsPanel();
  StartPhoneVerification(std::nullopt);
}

// Relies on the number kept by VerifyPhoneNumber and the token kept by codeSent. When no code has
// been sent yet the token is empty, and this is an ordinary first request.
void AuthManager::ResendPhoneCode() {
  if (_phoneNumber.empty()) return;
  ShowLoading(Text("msg_sending_sms", "Sending SMS..."));
  StartPhoneVerification(_resendToken);
}

void AuthManager::CancelPhoneVerification() {
  // Makes the running verification stale: if it started as attempt 3, the counter is now 4 and its
  // callbacks return at once. The service itself is not told to stop.
  ++_phoneAttempt;
  HideLoading();
  HideSmsPanel();
  engine::Log::Info("Phone Auth, cancelled");
  EndSignInAttempt();
}

void AuthManager::StartPhoneVerification(std::optional<id::ForceResendingToken> resend) {
  // Each start takes a new number, which its callbacks remember. If the first send is attempt 1
  // and a resend is attempt 2, a late failure of 1 cannot close the panel that 2 is using.
  const int attempt = ++_phoneAttempt;
  if (_auth == nullptr) {
    HideLoading();
    HideSmsPanel();
    ToastError(Text("msg_no_identity_connection", "No connection to the sign-in service."));
    engine::Log::Error("Phone Auth, verification failed: the identity service is not initialised");
    EndSignInAttempt();
    return;
  }
  id::PhoneAuthOptions options;
  options.phoneNumber = _phoneNumber;
  options.timeoutMs = phoneAuthTimeoutMs;
  options.forceResendingToken = std::move(resend);
  // Tested ahead of the attempt number, because _phoneAttempt may be read only while this object
  // lives.
  const std::weak_ptr<int> alive = _alive;
  // The answers of a verification that was cancelled or replaced by a resend change nothing.
  auto current = [this, alive, attempt] { return !alive.expired() && attempt == _phoneAttempt; };
  id::PhoneVerificationCallbacks callbacks;
  // Comes with a finished credential, so no code has to be typed and the panel closes before the
  // sign-in or link begins.
  callbacks.verificationCompleted = [this, current](const id::Credential& credential) {
    if (!current()) return;
    HideLoading();
    HideSmsPanel();
    ToastSuccess(Text("msg_phone_auto_verified", "Phone Auth, auto-verification completed"));
    engine::Log::Info("Phone Auth, auto-verification completed");
    OnCredential(credential);
  };
  callbacks.verificationFailed = [current](const id::TaskError& error) {
    if (!current()) return;
    HideLoading();
    HideSmsPanel();
    const std::string reason = signin::Reason(error);
    ToastError(!reason.empty()
                   ? reason
                   : LanguageManager::Format("msg_phone_verification_failed",
                                             "Phone Auth, verification failed: {0}", {error.message}));
    engine::Log::Info("Phone Auth, verification failed: {}", error.message);
    EndSignInAttempt();
  };
  // Keeps the two values that later steps need: the id, which VerifyReceivedPhoneCode joins with
  // the typed code, and the token, which ResendPhoneCode passes on.
  callbacks.codeSent = [this, current](const std::string& verificationId,
                                       const id::ForceResendingToken& token) {
    if (!current()) return;
    HideLoading();
    ToastSuccess(Text("msg_phone_code_sent", "Phone Auth, code sent!"));
    _phoneAuthVerificationId = verificationId;
    _resendToken = token;
    if (SmsVerification::Instance != nullptr) SmsVerification::Instance->CodeSent();
    engine::Log::Info("Phone Auth, code sent");
  };
  callbacks.codeAutoRetrievalTimedOut = [current](const std::string&) {
    if (!current()) return;
    // The code panel stays open: the user can still type the code.
    HideLoading();
    engine::Log::Info("Phone Auth, auto-verification timed out");
  };
  id::PhoneAuthProvider::GetInstance(*_auth).VerifyPhoneNumber(options, std::move(callbacks));
}

// Needs the id stored by the last codeSent. The code is not judged here: a failure shows in the
// sign-in or link task that follows.
void AuthManager::VerifyReceivedPhoneCode(const std::string& receivedCode) {
  OnCredential(id::PhoneAuthProvider::GetCredential(_phoneAuthVerificationId, receivedCode));
}

// Uses the developer account that OnCreated copied from the identity settings, so no input from
// the login form is involved.
void AuthManager::SigninWithEmailAsync() {
  engine::Log::Info("Attempting to sign in as {}...", developerEmail);
  if (_auth == nullptr) {
    engine::Log::Error("Sign-in is not possible: the identity service is not initialised");
    HideLoading();
    ToastError(Text("msg_no_identity_connection", "No connection to the sign-in service."));
    EndSignInAttempt();
    return;
  }
  _auth->SignInWithEmailAndPasswordAsync(developerEmail, developerPassword)
      .ContinueWithOnFrameThread(Guarded(&AuthManager::SignInFinished));
}

// Facebook and phone credentials meet here. While linking, the credential is added to the current
// user; otherwise it signs in, and AuthStateChanged makes the connection.
void AuthManager::OnCredential(const id::Credential& credential) {
  if (_isLinkAccount) {
    ShowLoading(Text("msg_account_linking", "Account Linking.."));
    // Kept before linking starts, because a merge after a failed link needs it twice more: to sign
    // in to the other account and to link again.
    _cred = credential;
    LinkCredential(credential);
    return;
  }
  if (_auth == nullptr) {
    EndSignInAttempt();
    return;
  }
  _auth->SignInWithCredentialAsync(credential)
      .ContinueWithOnFrameThread(Guarded(&AuthManager::SignInFinished));
}

void AuthManager::LinkCredential(const id::Credential& credential) {
  if (!_user) {
    // Nobody to link to: reported as a failed link, like the service would.
    id::TaskCompletionSource<std::shared_ptr<id::User>> failed;
    failed.SetError(id::AuthError::NoSignedInUser, "No user is signed in.");
    // Called directly with a task that has already failed, so TaskOutcome still shows the error
    // and hides the loading overlay.
    LinkFinished(failed.GetTask());
    return;
  }
  _user->LinkWithCredentialAsync(credential).ContinueWithOnFrameThread(Guarded(&AuthManager::LinkFinished));
}

// Common end of the sign-in, link, unlink and merge tasks: tells the user and the log how the task
// ended. Only a true return lets the caller read the task's result.
template <class T>
bool AuthManager::TaskOutcome(const id::Task<T>& task, const std::string& operation) {
  bool completed = false;
  if (task.IsCanceled()) {
    ToastError(OperationText("msg_operation_canceled", "{0} canceled.", operation));
    engine::Log::Error("{} canceled.", operation);
  } else if (task.IsFaulted()) {
    // What the user can do about it when the service said; the general text otherwise.
    const std::string reason = signin::Reason(task.FlattenedErrors());
    ToastError(!reason.empty()
                   ? reason
                   : OperationText("msg_operation_error", "{0} encountered an error.", operation));
    // The flag decides, not the operation's name: a merge sign-in that fails while linking is on
    // raises the event too, but a cancelled task does not.
    if (_isLinkAccount) OnAccountLinkFailEvent.Invoke();
    engine::Log::Error("{} encountered an error.", operation);
    // One task can carry several errors. Each is logged, with the name of its code only when it
    // has one.
    for (const auto& error : task.FlattenedErrors()) {
      if (error.code != id::AuthError::None) {
        engine::Log::Error("{}: {}", id::AuthErrorName(error.code), error.message);
      } else {
        engine::Log::Error("{}", error.message);
      }
    }
  } else if (task.IsCompletedSuccessfully()) {
    ToastSuccess(OperationText("msg_operation_completed", "{0} completed!!", operation));
    engine::Log::Info("{} completed", operation);
    // AuthStateChanged stays silent for a link, since the user is the same, so the subscribers are
    // told here. After a sign-in both places can raise the event, and handlers must bear the
    // repeat.
    OnAuthStateChangedEvent.Invoke();
    completed = true;
  }
  // Hidden whatever the outcome, so a caller that goes on to another step has to show its own
  // loading text again.
  HideLoading();
  HideSmsPanel();
  return completed;
}

// Only reports the result and frees the form after a failure. The server login is started by
// AuthStateChanged, not here.
void AuthManager::SignInFinished(const UserTask& task) {
  if (!TaskOutcome(task, "Sign-in")) {
    EndSignInAttempt();
    return;
  }
  if (task.Result()) engine::Log::Info("{} signed in", task.Result()->DisplayName());
}

void AuthManager::LinkFinished(const UserTask& task) {
  if (!TaskOutcome(task, "Link Account")) return;
  if (task.Result()) engine::Log::Info("{} linked account", task.Result()->DisplayName());
  // Tells the server that a link took place; the parameters are empty, so the request does not say
  // which provider was linked.
  NetworkEntityService::singleton().CreateObjectMessageEntity(
      CommandType::LinkAccount, protocol::ParamObject::Create(), std::string(NetworkExtension::kLobby));
}

// With nobody signed in, this logs a warning and starts no task, so UnlinkFinished is not called
// and no toast appears.
void AuthManager::UnlinkAccount(const std::string& providerId) {
  std::shared_ptr<id::User> user = _auth != nullptr ? _auth->CurrentUser() : nullptr;
  if (!user) {
    engine::Log::Warning("Unlink: nobody is signed in");
    return;
  }
  user->UnlinkAsync(providerId).ContinueWithOnFrameThread(Guarded(&AuthManager::UnlinkFinished));
}

void AuthManager::UnlinkFinished(const UserTask& task) {
  // The server keeps no record of the sign-in methods: it is not told.
  if (!TaskOutcome(task, "Unlink")) return;
  if (task.Result()) engine::Log::Info("{} unlinked account", task.Result()->DisplayName());
}

void AuthManager::SignOut() {
  if (_auth == nullptr) return;
  std::shared_ptr<id::User> current = _auth->CurrentUser();
  if (!current) return;
  // Checked before the identity sign-out, while the user's provider list is at hand. The Facebook
  // session is separate and would otherwise outlast the identity one.
  if (HasProvider(*current, id::FacebookAuthProvider::kProviderId)) {
    platform::social::SocialSdk::Instance().LogOut();
  }
  _auth->SignOut();
}

// Begins the merge after a failed link. The kept credential signs in to the other account,
// DeleteUser is sent to the server with that account's token, and HandleDeleteUser then links the
// credential to the current user.
void AuthManager::ConfirmLinkConflict() {
  if (!_cred || _otherAuth == nullptr) {
    ToastError(Text("msg_something_wrong", "Some thing went wrong.."));
    return;
  }
  ShowLoading(Text("msg_checking_account", "Checking existing account.."));
  _otherAuth->SignInWithCredentialAsync(*_cred).ContinueWithOnFrameThread(
      Guarded(&AuthManager::MergeSignInFinished));
}

// Works on the second auth object, so the player's own user and server connection stay as they
// are.
void AuthManager::MergeSignInFinished(const UserTask& task) {
  if (!TaskOutcome(task, "Merge")) return;
  std::shared_ptr<id::User> other = task.Result();
  if (!other) return;
  ShowLoading(Text("msg_deleting_account", "Deleting existing account.."));
  // The server deletes an account only for a request that proves it owns it: the other account's own
  // ID token goes with its id.
  other->TokenAsync(false).ContinueWithOnFrameThread(
      [this, other, alive = std::weak_ptr<int>(_alive)](const id::Task<std::string>& token) {
        // The captured copy of the other user keeps that object alive until its token has arrived.
        if (alive.expired()) return;
        if (!token.IsCompletedSuccessfully()) {
          // This task does not pass through TaskOutcome, so the overlay has to be hidden and the
          // error shown here.
          HideLoading();
          ToastError(OperationText("msg_operation_error", "{0} encountered an error.", "Merge"));
          engine::Log::Error("Merge encountered an error: no ID token for the other account");
          return;
        }
        auto params = protocol::ParamObject::Create();
        params->PutUtfString("identityId", other->UserId());
        params->PutUtfString("identityToken", token.Result());
        NetworkEntityService::singleton().CreateObjectMessageEntity(CommandType::DeleteUser, params,
                                                                    std::string(NetworkExtension::kLobby));
        // Signed out only once the id and token are in the request; the merge has no further use
        // for this session.
        if (_otherAuth != nullptr) _otherAuth->SignOut();
      });
}

// Last step of the merge: once the server has deleted the other account, the same credential can
// be linked to the current user. LinkFinished then reports it like a first link.
void AuthManager::HandleDeleteUser() {
  if (!_cred) {
    ToastError(Text("msg_something_wrong", "Some thing went wrong.."));
    return;
  }
  ShowLoading(Text("msg_linking_again", "Linking again.."));
  LinkCredential(*_cred);
}

// Answers with a task in either case. Without a user the task has already failed with
// NoSignedInUser, so callers handle that like a failure of the service.
id::Task<std::string> AuthManager::TokenAsync(bool forceRefresh) {
  std::shared_ptr<id::User> user = _auth != nullptr ? _auth->CurrentUser() : nullptr;
  if (!user) {
    id::TaskCompletionSource<std::string> none;
    none.SetError(id::AuthError::NoSignedInUser, "No user is signed in.");
    return none.GetTask();
  }
  return user->TokenAsync(forceRefresh);
}

// Callback form of the method above: no value stands for a failure, a cancel or a missing user
// alike. It does not ask for the frame thread, so the callback must not count on running there.
void AuthManager::TokenAsync(bool forceRefresh, std::function<void(std::optional<std::string>)> done) {
  TokenAsync(forceRefresh).ContinueWith([done = std::move(done)](const id::Task<std::string>& task) {
    if (!done) return;
    if (task.IsCompletedSuccessfully()) {
      done(task.Result());
    } else {
      done(std::nullopt);
    }
  });
}
