#pragma once

#include <filesystem>
#include <functional>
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
// the token must not have expired; with an account check, the account must also still exist (a deleted
// account's tokens stay signed and unexpired for up to an hour). Cheap to copy; safe to call from many
// threads at once.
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

  // The same checks, then `exists(userId)` on every token that passes them.
  using AccountCheck = std::function<bool(const std::string& userId)>;
  TokenVerifier WithAccountCheck(AccountCheck exists) const;

  TokenCheck Verify(std::string_view token) const;

 private:
  PublicKey key;
  std::shared_ptr<const Clock> clock;
  AccountCheck accountExists;
};

}  // namespace server::identity
