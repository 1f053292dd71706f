#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/identity/Auth.h"
#include "platform/identity/PhoneAuthProvider.h"
#include "platform/identity/ServiceClient.h"
#include "platform/identity/SessionFile.h"
#include "platform/identity/SmsRetriever.h"
#include "platform/identity/Worker.h"

namespace platform::identity {

// The state behind one Auth: the signed-in user, its tokens, the listeners, the worker thread that
// talks to the service and the stored session. Internal to the SDK; Auth and User are its front doors.
class AuthSession : public std::enable_shared_from_this<AuthSession> {
 public:
  using UserPtr = std::shared_ptr<User>;

  // ID tokens are refreshed when they have less than this left.
  static constexpr std::chrono::seconds kRefreshMargin{300};

  AuthSession(Auth& auth, const std::string& appName, const AppOptions& options, FramePost framePost);
  ~AuthSession();

  // Reads the stored session, if any; call once, right after construction.
  void Restore();
  // Stops the worker; waiting operations are cancelled.
  void Shutdown();

  UserPtr CurrentUser() const;
  Auth::ListenerId AddListener(Auth::StateListener listener);
  void RemoveListener(Auth::ListenerId id);
  void SetRetriever(std::shared_ptr<SmsRetriever> smsRetriever);

  Task<UserPtr> SignIn(std::string path, nlohmann::json body);
  void SignOut();
  Task<std::string> Token(const User* user, bool forceRefresh);
  Task<UserPtr> Link(const User* user, const Credential& credential);
  Task<UserPtr> Unlink(const User* user, const std::string& providerId);
  Task<bool> Delete(const User* user);
  void VerifyPhone(const PhoneAuthOptions& options, PhoneVerificationCallbacks callbacks);

  static nlohmann::json CredentialJson(const Credential& credential);

 private:
  struct PhoneWait;

  // Worker thread only.
  std::optional<std::string> IdTokenFor(const User* user, bool forceRefresh, TaskError& error);
  UserPtr Adopt(const nlohmann::json& body);
  bool UpdateCurrent(const User* user, const nlohmann::json& body);
  void EndSessionOf(const User* user);
  void PollPhone(std::shared_ptr<PhoneWait> wait);

  void Deliver(std::function<void()> work) const;
  void NotifyStateChanged();
  void PersistLocked(SessionFile::Write mode);

  Auth& auth;
  FramePost framePost;
  SessionFile file;
  int pollMs;
  ServiceClient client;

  mutable std::mutex lock;
  UserPtr current;
  std::string refreshToken;
  std::string idToken;
  std::chrono::steady_clock::time_point idTokenExpiry;
  std::map<Auth::ListenerId, Auth::StateListener> listeners;
  Auth::ListenerId nextListener = 1;
  std::shared_ptr<SmsRetriever> retriever;

  Worker worker;  // last: its thread must stop before the members above go
};

}  // namespace platform::identity
