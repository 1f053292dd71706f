#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace server::identity {

// What an ID token says about its user. An anonymous (guest) user has no providers.
struct IdTokenClaims {
  static constexpr const char* kIssuer = "teenpatti-identity";
  static constexpr const char* kAudience = "teenpatti";
  // The only algorithm a token may name; anything else is refused before the signature is looked at.
  static constexpr const char* kAlgorithm = "EdDSA";
  static constexpr std::int64_t kLifetimeSeconds = 3600;

  std::string userId;
  std::string displayName;
  std::vector<std::string> providers;
  std::int64_t issuedAt = 0;
  std::int64_t expiresAt = 0;
};

}  // namespace server::identity
