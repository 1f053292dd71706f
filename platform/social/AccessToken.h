#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::social {

// The logged-in account's access token. tokenString is a secret: hand it to the identity service, never
// to a log.
struct AccessToken {
  std::string tokenString;
  std::string userId;
  std::string userName;
  std::vector<std::string> permissions;
  std::int64_t expiresAt = 0;  // Unix seconds
};

}  // namespace platform::social
