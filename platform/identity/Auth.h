#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/identity/App.h"
#include "platform/identity/Credential.h"
#include "platform/identity/Task.h"
#include "platform/identity/User.h"
#include "platform/identity/fwd.h"

namespace platform::identity {

class AuthSession;

// Sign-in for one app. The session (refresh token and user) is kept in the app's session directory in an
// owner-only file, so a user stays signed in across runs: right after GetAuth, CurrentUser() is the user
// of the last run, if any. Operations run on one worker thread per Auth, in the order they were asked.
class Auth {
 public:
  using ListenerId = int;
  using StateListener = std::function<void(Auth&)>;

  Auth(const Auth&) = delete;
  Auth& operator=(const Auth&) = delete;
  ~Auth();

  // The app's Auth, made on first use; none for no app.
  static Auth* GetAuth(App* app);

  App& GetApp() const { return app; }
  std::shared_ptr<User> CurrentUser() const;

  // Called on the frame thread whenever the signed-in user changes: a new sign-in, a sign-out, a deleted
  // or expired session. Not for changes of the same user (links, refreshes).
  ListenerId AddStateChangedListener(StateListener listener);
  void RemoveStateChangedListener(ListenerId id);

  Task<std::shared_ptr<User>> SignInAnonymouslyAsync();
  Task<std::shared_ptr<User>> SignInWithCredentialAsync(const Credential& credential);
  Task<std::shared_ptr<User>> SignInWithEmailAndPasswordAsync(const std::string& email,
                                                              const std::string& password);
  Task<std::shared_ptr<User>> CreateUserWithEmailAndPasswordAsync(const std::string& email,
                                                                  const std::string& password);
  // Signs out at once: CurrentUser() is none when this returns; the session file is removed and the
  // refresh token revoked in the background.
  void SignOut();

  void SetSmsRetriever(std::shared_ptr<SmsRetriever> retriever);

 private:
  friend class PhoneAuthProvider;
  explicit Auth(App& app);

  App& app;
  std::shared_ptr<AuthSession> session;
  std::unique_ptr<PhoneAuthProvider> phone;
};

}  // namespace platform::identity
