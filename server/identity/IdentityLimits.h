#pragma once

#include <cstdint>

namespace server::identity {

// The abuse limits and lifetimes of the identity service.
struct IdentityLimits {
  int maxPasswordFailures = 5;                // consecutive wrong passwords before the lockout
  std::int64_t passwordLockoutSeconds = 900;  // how long an e-mail account stays locked
  std::int64_t codeLifetimeSeconds = 60;      // an SMS code must be used this soon after it was sent
  int maxCodeAttempts = 5;                    // wrong codes per verification before it is dead
  int maxCodesPerNumberPerHour = 5;           // SMS sent to one number in any hour
  // Once a code has been accepted, the (verification id, code) pair stays a valid phone credential this
  // long, so that a link that failed because the number is taken can sign in to the other account and link
  // again with the same credential, as the account merge does.
  std::int64_t verifiedPhoneCredentialSeconds = 600;
  std::int64_t refreshTokenLifetimeSeconds = 90LL * 24 * 3600;
};

}  // namespace server::identity
