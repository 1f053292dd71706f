#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "server/identity/Clock.h"
#include "server/identity/IdTokenClaims.h"
#include "server/identity/SigningKeys.h"

namespace server::identity {

// The outcome of checking an ID token. `error` is a plain English reason fit for a log line; it never
// repeats the token.
struct TokenCheck {
  bool ok = false;
  IdTokenClaims claims;
  std::string error;

  const std::string& UserId() const { return claims.userId; }
  explicit operator bool() const { return ok; }
};

// Checks ID tokens with the service's public key: the header must name EdDSA (so "none" and HMAC tokens
// never reach the signature check), the signature must verify, the issuer and audience must be ours, and
// the token must not have expired. Cheap to copy; safe to call from many threads at once.
class TokenVerifier {
 public:
  // Tokens longer than this are refused unread.
  static constexpr std::size_t kMaxTokenLength = 8192;
  // Tolerated clock difference for "issued at" in the future.
  static constexpr std::int64_t kClockSkewSeconds = 60;

  TokenVerifier(const PublicKey& key, std::shared_ptr<const Clock> clock);

  // Reads the public key file the identity service wrote into its data directory.
  static std::optional<TokenVerifier> FromPublicKeyFile(const std::filesystem::path& file,
                                                        std::shared_ptr<const Clock> clock,
                                                        std::string& error);

  TokenCheck Verify(std::string_view token) const;

 private:
  PublicKey key;
  std::shared_ptr<const Clock> clock;
};

}  // namespace server::identity
