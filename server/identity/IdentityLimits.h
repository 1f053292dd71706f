#pragma once

#include <cstdint>

namespace server::identity {

// The abuse limits and lifetimes of the identity service.
struct IdentityLimits {
  // Wrong passwords in a row on one account before each next attempt on it has to wait: 1 second after
  // the last wrong one, doubling with each further one up to the most below, whatever its source. So a
  // guesser spread over many addresses is slowed down, and the owner is never locked out for long.
  int maxPasswordFailures = 5;
  std::int64_t maxPasswordDelaySeconds = 30;
  // Failed sign-ins (a wrong password or SMS code, an unknown verification) from one source address in
  // a window; past them the source's sign-ins are refused until the window ends. Others' are not.
  int maxFailuresPerSource = 10;
  std::int64_t sourceWindowSeconds = 900;
  std::int64_t codeLifetimeSeconds = 60;  // an SMS code must be used this soon after it was sent
  int maxCodeAttempts = 5;                // wrong codes per verification before it is dead
  // SMS: codes one source may have sent in any hour, to all numbers and to one number. A number's
  // first codes of an hour go out at once; after that, each one waits this long after the last one, so
  // that nobody can use up another's codes, only slow them down.
  int maxCodesPerSourcePerHour = 10;
  int maxCodesPerNumberPerHour = 5;
  int freeCodesPerNumberPerHour = 3;
  std::int64_t codeSpacingSeconds = 30;
  // New accounts (anonymous or e-mail) one source address may make in any hour; each is granted chips.
  int maxSignUpsPerSourcePerHour = 10;
  // Once a code has been accepted, the (verification id, code) pair stays a valid phone credential this
  // long, so that a link that failed because the number is taken can sign in to the other account and link
  // again with the same credential, as the account merge does.
  std::int64_t verifiedPhoneCredentialSeconds = 600;
  std::int64_t refreshTokenLifetimeSeconds = 90LL * 24 * 3600;
};

}  // namespace server::identity
