/*
 * Binds one App to one AuthSession and forwards the public sign-in calls to it. The sign-in
 * methods differ only in the service path and JSON body they pass to AuthSession::SignIn, which
 * queues the request and returns its Task. Construction restores the stored session, and
 * destruction stops the session's worker before the members go.
 */
#include "platform/identity/Auth.h"

#include <mutex>

#include "platform/identity/AuthSession.h"
#include "platform/identity/EmailAuthProvider.h"
#include "platform/identity/PhoneAuthProvider.h"

namespace platform::identity {

Auth::Auth(App& app)
    : app(app),
      session(std::make_shared<AuthSession>(*this, app.Name(), app.Options(), app.Post())),
      phone(new PhoneAuthProvider(*this)) {
  // Restore makes a User from weak_from_this(), which works only once a shared_ptr owns the
  // session, so it cannot run inside AuthSession's own constructor.
  session->Restore();
}

Auth::~Auth() {
  session->Shutdown();
}

Auth* Auth::GetAuth(App* app) {
  if (!app) return nullptr;
  // One mutex serves all apps, so two threads asking at once for the same app's Auth get the same
  // object.
  static std::mutex creation;
  std::lock_guard guard(creation);
  if (!app->auth) app->auth.reset(new Auth(*app));
  return app->auth.get();
}

std::shared_ptr<User> Auth::CurrentUser() const {
  return session->CurrentUser();
}

Auth::ListenerId Auth::AddStateChangedListener(StateListener listener) {
  return session->AddListener(std::move(listener));
}

void Auth::RemoveStateChangedListener(ListenerId id) {
  session->RemoveListener(id);
}

Task<std::shared_ptr<User>> Auth::SignInAnonymouslyAsync() {
  return session->SignIn("/v1/signInAnonymously", nlohmann::json::object());
}

Task<std::shared_ptr<User>> Auth::SignInWithCredentialAsync(const Credential& credential) {
  return session->SignIn("/v1/signInWithCredential",
                         {{"credential", AuthSession::CredentialJson(credential)}});
}

Task<std::shared_ptr<User>> Auth::SignInWithEmailAndPasswordAsync(const std::string& email,
                                                                  const std::string& password) {
  // Builds a password credential, so this takes the same service path as other credentials;
  // creating a user has its own path.
  return SignInWithCredentialAsync(EmailAuthProvider::GetCredential(email, password));
}

Task<std::shared_ptr<User>> Auth::CreateUserWithEmailAndPasswordAsync(const std::string& email,
                                                                      const std::string& password) {
  return session->SignIn("/v1/signUpWithEmail", {{"email", email}, {"password", password}});
}

void Auth::SignOut() {
  session->SignOut();
}

void Auth::SetSmsRetriever(std::shared_ptr<SmsRetriever> retriever) {
  session->SetRetriever(std::move(retriever));
}

}  // namespace platform::identity
