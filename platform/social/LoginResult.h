#pragma once

#include <optional>
#include <string>

#include "platform/social/AccessToken.h"

namespace platform::social {

// A cancelled or failed login has no access token; `error` is empty when the user cancelled.
struct LoginResult {
  bool cancelled = false;
  std::string error;
  std::optional<AccessToken> accessToken;
};

}  // namespace platform::social
