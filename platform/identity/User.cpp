/*
 * Gives locked access to a user's profile and hands account operations to the session behind it.
 * Getters return copies made under the lock and Update replaces the whole profile, so two getter
 * calls in a row may see different versions, while one Profile() call is consistent. The session
 * is held weakly; once it is gone, the account operations return a task that has already faulted.
 */
#include "platform/identity/User.h"

#include "platform/identity/AuthSession.h"

namespace platform::identity {

namespace {

template <typename T>
Task<T> Faulted() {
  // The error is set before the task is handed out, so a continuation added with ContinueWith runs
  // at once on the caller's thread.
  TaskCompletionSource<T> source;
  source.SetError(AuthError::NoSignedInUser, "The identity service of this user is gone.");
  return source.GetTask();
}

}  // namespace

User::User(std::weak_ptr<AuthSession> session, UserProfile profile)
    : session(std::move(session)), profile(std::move(profile)) {}

std::string User::UserId() const {
  std::lock_guard guard(lock);
  return profile.userId;
}

std::string User::DisplayName() const {
  std::lock_guard guard(lock);
  return profile.displayName;
}

std::string User::PhoneNumber() const {
  std::lock_guard guard(lock);
  return profile.phoneNumber;
}

bool User::IsAnonymous() const {
  std::lock_guard guard(lock);
  return profile.isAnonymous;
}

std::vector<UserInfo> User::ProviderData() const {
  std::lock_guard guard(lock);
  return profile.providers;
}

UserProfile User::Profile() const {
  std::lock_guard guard(lock);
  return profile;
}

void User::Update(UserProfile updated) {
  std::lock_guard guard(lock);
  profile = std::move(updated);
}

Task<std::string> User::TokenAsync(bool forceRefresh) const {
  // The shared pointer keeps the session alive until the call into it returns.
  auto owner = session.lock();
  return owner ? owner->Token(this, forceRefresh) : Faulted<std::string>();
}

Task<std::shared_ptr<User>> User::LinkWithCredentialAsync(const Credential& credential) const {
  auto owner = session.lock();
  return owner ? owner->Link(this, credential) : Faulted<std::shared_ptr<User>>();
}

Task<std::shared_ptr<User>> User::UnlinkAsync(const std::string& providerId) const {
  auto owner = session.lock();
  return owner ? owner->Unlink(this, providerId) : Faulted<std::shared_ptr<User>>();
}

Task<bool> User::DeleteAsync() const {
  auto owner = session.lock();
  return owner ? owner->Delete(this) : Faulted<bool>();
}

}  // namespace platform::identity
