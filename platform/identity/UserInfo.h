#pragma once

#include <string>
#include <vector>

namespace platform::identity {

// One provider account linked to a user.
struct UserInfo {
  std::string providerId;  // "phone", "facebook.com", "password"
  std::string uid;         // the number, the social user id, the e-mail address
  std::string displayName;
};

// What the service says about a user.
struct UserProfile {
  std::string userId;
  std::string displayName;
  std::string phoneNumber;
  bool isAnonymous = true;
  std::vector<UserInfo> providers;
};

}  // namespace platform::identity
