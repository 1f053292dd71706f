#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/identity/Task.h"
#include "platform/identity/UserInfo.h"
#include "platform/identity/fwd.h"

namespace platform::identity {

class AuthSession;

// The signed-in user. While the same user stays signed in, Auth::CurrentUser() returns this same object
// (linking, unlinking and token refreshes update it in place), so comparing pointers tells a new sign-in
// from a change of the same account. Readers may call from any thread.
class User {
 public:
  User(std::weak_ptr<AuthSession> session, UserProfile profile);
  User(const User&) = delete;
  User& operator=(const User&) = delete;

  std::string UserId() const;
  std::string DisplayName() const;
  std::string PhoneNumber() const;
  bool IsAnonymous() const;
  std::vector<UserInfo> ProviderData() const;
  UserProfile Profile() const;

  // The ID token; a cached one unless it is close to expiry or forceRefresh is set. Completes on the
  // SDK's worker thread.
  Task<std::string> TokenAsync(bool forceRefresh) const;
  // Fails with CredentialAlreadyInUse when the credential belongs to another account.
  Task<std::shared_ptr<User>> LinkWithCredentialAsync(const Credential& credential) const;
  Task<std::shared_ptr<User>> UnlinkAsync(const std::string& providerId) const;
  // Deletes the account at the service and signs it out here.
  Task<bool> DeleteAsync() const;

  // Replaces what is known about the user; the SDK calls this when the service answers.
  void Update(UserProfile profile);

 private:
  std::weak_ptr<AuthSession> session;
  mutable std::mutex lock;
  UserProfile profile;
};

}  // namespace platform::identity
