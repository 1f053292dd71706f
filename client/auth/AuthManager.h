#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "client/core/Singleton.h"
#include "client/net/IdTokenProvider.h"
#include "platform/engine/Event.h"
#include "platform/identity/Credential.h"
#include "platform/identity/DependencyStatus.h"
#include "platform/identity/PhoneAuthProvider.h"
#include "platform/identity/Task.h"
#include "platform/identity/fwd.h"

// The user's identity for the whole run: signs in (guest, Facebook, phone with an SMS code, developer
// account), starts the server connection whenever a new user is signed in, hands the ID token to every
// command, links and unlinks sign-in methods, signs out, and merges with the account that already owns
// a credential being linked. Every continuation runs on the frame thread.
class AuthManager final : public Singleton<AuthManager>, public IdTokenProvider {
 public:
  // Raised on the frame thread after a new sign-in and after every completed identity operation.
  static engine::Event<> OnAuthStateChangedEvent;
  // Raised on the frame thread when an identity operation fails in link mode.
  static engine::Event<> OnAccountLinkFailEvent;

  static constexpr int PhoneAuthTimeoutMs = 60000;
  static constexpr const char* kLinkAppName = "LinkAuth";

  // The "LinkAuth" app's configuration (the identity service's JSON); filled from IdentitySettings.
  std::string identityConfig;
  std::string developerEmail;
  std::string developerPassword;
  // How long automatic SMS retrieval waits; PhoneAuthTimeoutMs unless a test shortens it.
  int phoneAuthTimeoutMs = PhoneAuthTimeoutMs;

  void LoginWithAnonymous();
  void LoginWithFacebook();
  void LinkFacebook();
  void VerifyPhoneNumber(const std::string& phoneNumber, bool isLinkAccount);
  void VerifyReceivedPhoneCode(const std::string& receivedCode);
  // The code panel's buttons: a new code for the number being verified (the service's limits apply,
  // and its refusal is shown), and giving the verification up, after which its late answers are ignored.
  void ResendPhoneCode();
  void CancelPhoneVerification();
  // Connects the signed-in user to the game server again with a fresh ID token (the retry after a failed
  // or lost connection). False when nobody is signed in: the user signs in again from the form.
  bool Reconnect();
  void SigninWithEmailAsync();
  void SignOut();
  void UnlinkAccount(const std::string& providerId);
  void ConfirmLinkConflict();
  // The server answered "delete_user": the other account is gone, so the credential can be linked now.
  void HandleDeleteUser();

  // The signed-in user's ID token; completes on the SDK's worker thread. Fails with NoSignedInUser when
  // nobody is signed in.
  platform::identity::Task<std::string> TokenAsync(bool forceRefresh);
  void TokenAsync(bool forceRefresh, std::function<void(std::optional<std::string>)> done) override;

  platform::identity::DependencyStatus dependencyStatus() const { return _dependencyStatus; }
  platform::identity::Auth* auth() const { return _auth; }
  platform::identity::Auth* otherAuth() const { return _otherAuth; }
  bool isLinkAccount() const { return _isLinkAccount; }

 protected:
  void OnCreated() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void SetUpSocial();
  void InitializeIdentity();
  void AuthStateChanged();
  void FacebookLogIn();
  void OnFacebookResult(bool loggedIn);
  void StartPhoneVerification(std::optional<platform::identity::ForceResendingToken> resend);
  void ConnectWithFreshToken(const std::shared_ptr<platform::identity::User>& user);
  void OnCredential(const platform::identity::Credential& credential);
  void LinkCredential(const platform::identity::Credential& credential);
  template <class T>
  bool TaskOutcome(const platform::identity::Task<T>& task, const std::string& operation);
  void SignInFinished(const platform::identity::Task<std::shared_ptr<platform::identity::User>>& task);
  void LinkFinished(const platform::identity::Task<std::shared_ptr<platform::identity::User>>& task);
  void UnlinkFinished(const platform::identity::Task<std::shared_ptr<platform::identity::User>>& task);
  void MergeSignInFinished(const platform::identity::Task<std::shared_ptr<platform::identity::User>>& task);
  // Wraps a frame-thread continuation so that it does nothing once this object is gone.
  template <class T>
  std::function<void(const platform::identity::Task<T>&)> Guarded(
      void (AuthManager::*step)(const platform::identity::Task<T>&));

  platform::identity::DependencyStatus _dependencyStatus =
      platform::identity::DependencyStatus::UnavailableOther;
  platform::identity::Auth* _auth = nullptr;
  std::shared_ptr<platform::identity::User> _user;
  platform::identity::Auth* _otherAuth = nullptr;
  std::string _phoneAuthVerificationId;
  // The number being verified and the service's token for sending it another code.
  std::string _phoneNumber;
  std::optional<platform::identity::ForceResendingToken> _resendToken;
  // Counts verifications; the callbacks of one that was replaced or cancelled do nothing.
  int _phoneAttempt = 0;
  bool _isLinkAccount = false;
  std::optional<platform::identity::Credential> _cred;
  int _stateListener = 0;
  std::shared_ptr<int> _alive = std::make_shared<int>(0);
};
