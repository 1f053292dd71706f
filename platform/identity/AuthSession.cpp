/*
 * Runs the identity operations of one Auth. A public call creates a Task, queues a job on the
 * worker, and the job posts to the service and applies the reply through Adopt, UpdateCurrent or
 * EndSessionOf. Those three and SignOut change the user and tokens under the lock. The lock is
 * released before requests to the service and before callbacks, so after a request the job checks
 * again that its user is still the current one. Jobs hold the session weakly and cancel their Task
 * if it is gone or the worker has stopped.
 */
#include "platform/identity/AuthSession.h"

#include <spdlog/spdlog.h>

#include <algorithm>

namespace platform::identity {

using nlohmann::json;

namespace {

// Only a user object with a non-empty userId is required. Other fields of the wrong type or absent
// keep an empty or default value, so a partial answer still yields a profile.
std::optional<UserProfile> ProfileFrom(const json& body) {
  const auto user = body.find("user");
  if (user == body.end() || !user->is_object()) return std::nullopt;
  const auto id = user->find("userId");
  if (id == user->end() || !id->is_string() || id->get<std::string>().empty()) return std::nullopt;
  UserProfile profile;
  profile.userId = id->get<std::string>();
  const auto text = [&](const char* key) {
    auto it = user->find(key);
    return it != user->end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  profile.displayName = text("displayName");
  profile.phoneNumber = text("phoneNumber");
  if (auto it = user->find("isAnonymous"); it != user->end() && it->is_boolean()) profile.isAnonymous = *it;
  if (auto it = user->find("providers"); it != user->end() && it->is_array()) {
    for (const auto& provider : *it) {
      if (!provider.is_object()) continue;
      const auto field = [&](const char* key) {
        auto f = provider.find(key);
        return f != provider.end() && f->is_string() ? f->get<std::string>() : std::string();
      };
      profile.providers.push_back({field("providerId"), field("uid"), field("displayName")});
    }
  }
  return profile;
}

// An absent key and a value that is not a string both give an empty string, so callers need a
// single test.
std::string TextField(const json& body, const char* key) {
  auto it = body.find(key);
  return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A missing expiresIn counts as 0, so the token is due for refresh at its next use. The upper
// bound is one day, and the steady clock keeps changes of the system time from moving the expiry.
std::chrono::steady_clock::time_point ExpiryFrom(const json& body) {
  std::int64_t seconds = 0;
  if (auto it = body.find("expiresIn"); it != body.end() && it->is_number_integer()) seconds = *it;
  return std::chrono::steady_clock::now() + std::chrono::seconds(std::clamp<std::int64_t>(seconds, 0, 86400));
}

const TaskError kNotSignedIn{AuthError::NoSignedInUser, "This user is no longer signed in.", {}};

}  // namespace

// One phone verification in progress, shared by the worker's polls and the posted callbacks, so it
// lives until the last of them is done. The id and deadline are set once the service has answered.
struct AuthSession::PhoneWait {
  std::string phoneNumber;
  std::string verificationId;
  std::chrono::steady_clock::time_point deadline;
  PhoneVerificationCallbacks callbacks;
};

// With persistSession off, the session file gets an empty directory whatever sessionDirectory
// says. The poll interval is at least 10 ms, so a zero or negative option cannot make polling
// spin.
AuthSession::AuthSession(Auth& auth, const std::string& appName, const AppOptions& options,
                         FramePost framePost)
    : auth(auth),
      framePost(std::move(framePost)),
      file(options.persistSession ? options.sessionDirectory : std::filesystem::path(), appName),
      pollMs(std::max(10, options.smsRetrievalPollMs)),
      client(options) {}

AuthSession::~AuthSession() {
  worker.Stop();
}

// Only the refresh token and the profile come back. The ID token stays empty, so the first
// operation that needs one fetches it from the service. Listeners are not told of the restored
// user.
void AuthSession::Restore() {
  std::string error;
  auto stored = file.Load(error);
  if (!error.empty()) spdlog::warn("identity: {}", error);
  if (!stored) return;
  std::lock_guard guard(lock);
  refreshToken = stored->refreshToken;
  current = std::make_shared<User>(weak_from_this(), stored->user);
  spdlog::info("identity: restored the session of user {}", stored->user.userId);
}

void AuthSession::Shutdown() {
  worker.Stop();
}

AuthSession::UserPtr AuthSession::CurrentUser() const {
  std::lock_guard guard(lock);
  return current;
}

Auth::ListenerId AuthSession::AddListener(Auth::StateListener listener) {
  std::lock_guard guard(lock);
  const auto id = nextListener++;
  listeners.emplace(id, std::move(listener));
  return id;
}

void AuthSession::RemoveListener(Auth::ListenerId id) {
  std::lock_guard guard(lock);
  listeners.erase(id);
}

void AuthSession::SetRetriever(std::shared_ptr<SmsRetriever> smsRetriever) {
  std::lock_guard guard(lock);
  retriever = std::move(smsRetriever);
}

// Without a framePost the work runs at once on the calling thread. Callers must therefore not hold
// the lock: a listener that calls CurrentUser() would wait for it forever.
void AuthSession::Deliver(std::function<void()> work) const {
  if (framePost) {
    framePost(std::move(work));
  } else {
    work();
  }
}

void AuthSession::NotifyStateChanged() {
  Deliver([weak = weak_from_this()] {
    auto self = weak.lock();
    if (!self) return;
    // The listeners are copied under the lock and called without it, so a listener may add or
    // remove listeners. Such changes take effect from the next notification.
    std::vector<Auth::StateListener> copy;
    {
      std::lock_guard guard(self->lock);
      for (const auto& [id, listener] : self->listeners)
        copy.push_back(listener);
    }
    for (const auto& listener : copy)
      listener(self->auth);
  });
}

// The caller must hold the lock. A failed save is only logged, and the session goes on in memory.
void AuthSession::PersistLocked(SessionFile::Write mode) {
  if (!current) return;
  std::string error;
  if (!file.Save({refreshToken, current->Profile()}, error, mode)) spdlog::warn("identity: {}", error);
}

// Sends only the fields that belong to the provider; for a provider not named here, the result
// holds just the providerId.
json AuthSession::CredentialJson(const Credential& credential) {
  json out = {{"providerId", credential.providerId}};
  if (credential.providerId == "facebook.com") out["accessToken"] = credential.accessToken;
  if (credential.providerId == "phone") {
    out["verificationId"] = credential.verificationId;
    out["code"] = credential.smsCode;
  }
  if (credential.providerId == "password") {
    out["email"] = credential.email;
    out["password"] = credential.password;
  }
  return out;
}

// Makes the reply of a sign-in the current session. Without a valid profile and both tokens it
// returns null and leaves the existing session as it was.
AuthSession::UserPtr AuthSession::Adopt(const json& body) {
  auto profile = ProfileFrom(body);
  const std::string newRefreshToken = TextField(body, "refreshToken");
  const std::string newIdToken = TextField(body, "idToken");
  if (!profile || newRefreshToken.empty() || newIdToken.empty()) return nullptr;
  bool changed = false;
  UserPtr user;
  {
    std::lock_guard guard(lock);
    // Signing in again as the same user updates the existing User object, so pointers that callers
    // hold keep working and no listener is called. Another userId gets a new object, and
    // operations on the old one then fail as not signed in.
    if (current && current->UserId() == profile->userId) {
      current->Update(*profile);
    } else {
      current = std::make_shared<User>(weak_from_this(), *profile);
      changed = true;
    }
    refreshToken = newRefreshToken;
    idToken = newIdToken;
    idTokenExpiry = ExpiryFrom(body);
    PersistLocked(SessionFile::Write::SignIn);
    user = current;
  }
  spdlog::info("identity: user {} signed in", profile->userId);
  if (changed) NotifyStateChanged();
  return user;
}

// Applies a reply only if the user who asked is still current, since a sign-out may have happened
// during the request. Users are compared by address, not by id. The refresh token is kept, and the
// ID token changes only if the reply brings one.
bool AuthSession::UpdateCurrent(const User* user, const json& body) {
  auto profile = ProfileFrom(body);
  std::lock_guard guard(lock);
  if (current.get() != user) return false;
  if (profile && profile->userId == current->UserId()) current->Update(*profile);
  if (const auto token = TextField(body, "idToken"); !token.empty()) {
    idToken = token;
    idTokenExpiry = ExpiryFrom(body);
  }
  PersistLocked(SessionFile::Write::SameUser);
  return true;
}

// Does nothing if the user is no longer current, so a late reply cannot end a newer session.
void AuthSession::EndSessionOf(const User* user) {
  std::string ended;
  {
    std::lock_guard guard(lock);
    if (current.get() != user || !current) return;
    spdlog::info("identity: the session of user {} has ended", current->UserId());
    // The id is copied before the reset because the file is removed after the lock is released.
    ended = current->UserId();
    current.reset();
    refreshToken.clear();
    idToken.clear();
  }
  file.Remove(ended);
  NotifyStateChanged();
}

Task<AuthSession::UserPtr> AuthSession::SignIn(std::string path, json body) {
  TaskCompletionSource<UserPtr> source(framePost);
  auto task = source.GetTask();
  worker.Post(
      [weak = weak_from_this(), source, path = std::move(path), body = std::move(body)](bool run) mutable {
        auto self = weak.lock();
        // A false run means the worker stopped before the job's turn.
        if (!run || !self) {
          source.SetCanceled();
          return;
        }
        const auto reply = self->client.Post(path, body);
        if (!reply.ok) {
          source.SetError(reply.Error());
          return;
        }
        // Adopt comes before SetResult, so a continuation of the Task already finds the new user
        // in place.
        auto user = self->Adopt(reply.body);
        if (!user) {
          source.SetError(AuthError::Internal, "The identity service's answer has no session.");
          return;
        }
        source.SetResult(std::move(user));
      });
  return task;
}

// The state is cleared on the calling thread, so jobs still queued for this user fail in
// IdTokenFor. With nobody signed in, nothing is sent and no listener is called.
void AuthSession::SignOut() {
  std::string revoke;
  std::string signedOut;
  {
    std::lock_guard guard(lock);
    if (!current) return;
    spdlog::info("identity: user {} signed out", current->UserId());
    signedOut = current->UserId();
    current.reset();
    // Takes the token for the revocation and leaves the member empty in one step.
    revoke.swap(refreshToken);
    idToken.clear();
  }
  file.Remove(signedOut);
  worker.Post([weak = weak_from_this(), revoke = std::move(revoke)](bool run) {
    auto self = weak.lock();
    if (!run || !self) return;
    const auto reply = self->client.Post("/v1/signOut", {{"refreshToken", revoke}});
    if (!reply.ok) spdlog::warn("identity: the session could not be revoked: {}", reply.message);
  });
  NotifyStateChanged();
}

// Returns the cached ID token, or posts the refresh token for a new one. The lock is not held
// during the request, so CurrentUser() on another thread does not wait for the network.
std::optional<std::string> AuthSession::IdTokenFor(const User* user, bool forceRefresh, TaskError& error) {
  std::string token;
  {
    std::lock_guard guard(lock);
    if (!current || current.get() != user) {
      error = kNotSignedIn;
      return std::nullopt;
    }
    // With an expiresIn of 3600 the token is reused for just under 3300 seconds; at exactly 300
    // seconds left it is refreshed.
    if (!forceRefresh && !idToken.empty() &&
        idTokenExpiry - std::chrono::steady_clock::now() > kRefreshMargin) {
      return idToken;
    }
    token = refreshToken;
  }
  const auto reply = client.Post("/v1/refreshToken", {{"refreshToken", token}});
  // Only the two errors tested below end the session. Others, such as a lost network, leave the
  // user signed in for a later try.
  if (!reply.ok) {
    error = reply.Error();
    // The service no longer knows this session (revoked, or the account was deleted).
    if (reply.error == AuthError::InvalidUserToken || reply.error == AuthError::UserNotFound)
      EndSessionOf(user);
    return std::nullopt;
  }
  if (!UpdateCurrent(user, reply.body)) {
    error = kNotSignedIn;
    return std::nullopt;
  }
  return TextField(reply.body, "idToken");
}

Task<std::string> AuthSession::Token(const User* user, bool forceRefresh) {
  // Completes on the worker thread: ContinueWith runs there, ContinueWithOnFrameThread is posted.
  TaskCompletionSource<std::string> source(framePost);
  auto task = source.GetTask();
  // The job uses the raw user pointer only to compare it with the current user's address and never
  // reads through it.
  worker.Post([weak = weak_from_this(), source, user, forceRefresh](bool run) mutable {
    auto self = weak.lock();
    if (!run || !self) {
      source.SetCanceled();
      return;
    }
    TaskError error;
    auto token = self->IdTokenFor(user, forceRefresh, error);
    if (!token) {
      source.SetError(std::move(error));
      return;
    }
    source.SetResult(std::move(*token));
  });
  return task;
}

Task<AuthSession::UserPtr> AuthSession::Link(const User* user, const Credential& credential) {
  TaskCompletionSource<UserPtr> source(framePost);
  auto task = source.GetTask();
  // The credential is turned into JSON now, so the job does not depend on the caller's reference.
  worker.Post([weak = weak_from_this(), source, user,
               body = json{{"credential", CredentialJson(credential)}}](bool run) mutable {
    auto self = weak.lock();
    if (!run || !self) {
      source.SetCanceled();
      return;
    }
    TaskError error;
    const auto token = self->IdTokenFor(user, false, error);
    if (!token) {
      source.SetError(std::move(error));
      return;
    }
    const auto reply = self->client.Post("/v1/linkWithCredential", body, *token);
    if (!reply.ok) {
      source.SetError(reply.Error());
      return;
    }
    // Fails if the user signed out while the request was under way, even though the service has
    // accepted the link.
    if (!self->UpdateCurrent(user, reply.body)) {
      source.SetError(kNotSignedIn);
      return;
    }
    source.SetResult(self->CurrentUser());
  });
  return task;
}

// Follows the same steps as Link; the profile in the reply brings the new list of providers.
Task<AuthSession::UserPtr> AuthSession::Unlink(const User* user, const std::string& providerId) {
  TaskCompletionSource<UserPtr> source(framePost);
  auto task = source.GetTask();
  worker.Post([weak = weak_from_this(), source, user, providerId](bool run) mutable {
    auto self = weak.lock();
    if (!run || !self) {
      source.SetCanceled();
      return;
    }
    TaskError error;
    const auto token = self->IdTokenFor(user, false, error);
    if (!token) {
      source.SetError(std::move(error));
      return;
    }
    const auto reply = self->client.Post("/v1/unlink", {{"providerId", providerId}}, *token);
    if (!reply.ok) {
      source.SetError(reply.Error());
      return;
    }
    if (!self->UpdateCurrent(user, reply.body)) {
      source.SetError(kNotSignedIn);
      return;
    }
    source.SetResult(self->CurrentUser());
  });
  return task;
}

Task<bool> AuthSession::Delete(const User* user) {
  TaskCompletionSource<bool> source(framePost);
  auto task = source.GetTask();
  worker.Post([weak = weak_from_this(), source, user](bool run) mutable {
    auto self = weak.lock();
    if (!run || !self) {
      source.SetCanceled();
      return;
    }
    TaskError error;
    const auto token = self->IdTokenFor(user, false, error);
    if (!token) {
      source.SetError(std::move(error));
      return;
    }
    const auto reply = self->client.Post("/v1/deleteAccount", json::object(), *token);
    if (!reply.ok) {
      source.SetError(reply.Error());
      return;
    }
    // Ends the local session before completing the Task, so continuations no longer see the
    // deleted user. If a sign-out came first, this does nothing and the result is still true.
    self->EndSessionOf(user);
    source.SetResult(true);
  });
  return task;
}

// Returns at once and reports through the callbacks, each of which may be empty. If the worker
// stops first, none is called.
void AuthSession::VerifyPhone(const PhoneAuthOptions& options, PhoneVerificationCallbacks callbacks) {
  auto wait = std::make_shared<PhoneWait>();
  wait->phoneNumber = options.phoneNumber;
  wait->callbacks = std::move(callbacks);
  const auto timeout = std::chrono::milliseconds(std::clamp(options.timeoutMs, 0, 120000));
  worker.Post([weak = weak_from_this(), wait, timeout](bool run) {
    auto self = weak.lock();
    if (!run || !self) return;
    const auto reply = self->client.Post("/v1/sendVerificationCode", {{"phoneNumber", wait->phoneNumber}});
    const std::string verificationId = TextField(reply.body, "verificationId");
    // A successful reply without an id also counts as a failure, because no credential could be
    // built from it.
    if (!reply.ok || verificationId.empty()) {
      const TaskError error =
          reply.ok ? TaskError{AuthError::Internal, "The identity service sent no verification id.", {}, 0}
                   : reply.Error();
      self->Deliver([wait, error] {
        if (wait->callbacks.verificationFailed) wait->callbacks.verificationFailed(error);
      });
      return;
    }
    wait->verificationId = verificationId;
    // The timeout starts after the service's answer, so a slow request does not shorten the wait.
    wait->deadline = std::chrono::steady_clock::now() + timeout;
    // Delivered before polling starts, so codeSent is handed over ahead of any completion or
    // timeout.
    self->Deliver([wait] {
      if (wait->callbacks.codeSent) wait->callbacks.codeSent(wait->verificationId, {wait->verificationId});
    });
    self->PollPhone(wait);
  });
}

// Makes one attempt, then finishes or queues the next one. Returning between attempts instead of
// sleeping lets the worker run other operations. The retriever is tried before the deadline is
// checked, so even a timeout of 0 gets one attempt.
void AuthSession::PollPhone(std::shared_ptr<PhoneWait> wait) {
  std::shared_ptr<SmsRetriever> smsRetriever;
  {
    std::lock_guard guard(lock);
    smsRetriever = retriever;
  }
  if (smsRetriever) {
    if (auto code = smsRetriever->TryRetrieveCode(wait->phoneNumber)) {
      const auto credential = PhoneAuthProvider::GetCredential(wait->verificationId, *code);
      Deliver([wait, credential] {
        if (wait->callbacks.verificationCompleted) wait->callbacks.verificationCompleted(credential);
      });
      return;
    }
  }
  const auto now = std::chrono::steady_clock::now();
  if (now >= wait->deadline) {
    Deliver([wait] {
      if (wait->callbacks.codeAutoRetrievalTimedOut)
        wait->callbacks.codeAutoRetrievalTimedOut(wait->verificationId);
    });
    return;
  }
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(wait->deadline - now);
  // The last wait is cut to the time left: with a 200 ms interval and 150 ms remaining, it is 150
  // ms. Without a retriever there is nothing to poll, so the next pass comes at the deadline, and
  // a retriever set meanwhile is first asked then.
  const auto delay = smsRetriever ? std::min(left, std::chrono::milliseconds(pollMs)) : left;
  worker.PostAfter(delay, [weak = weak_from_this(), wait](bool run) {
    auto self = weak.lock();
    if (run && self) self->PollPhone(wait);
  });
}

}  // namespace platform::identity
