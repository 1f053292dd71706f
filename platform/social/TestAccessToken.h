#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::social {

// The stand-in's access tokens:
//   "tpsocial1." + base64url(payload JSON) + "." + base64url(HMAC-SHA-512/256(key, everything before the
//   dot))
// with payload {"uid", "name", "perms", "iat", "exp", "app"}. The identity service checks them with the
// same key.
class TestAccessToken {
 public:
  static constexpr const char* kPrefix = "tpsocial1.";

  static std::string Sign(const std::string& key, const std::string& userId, const std::string& userName,
                          const std::vector<std::string>& permissions, const std::string& appId,
                          std::int64_t issuedAt, std::int64_t expiresAt);

  // The 32-byte key from a file holding it in hex; none with a reason otherwise.
  static std::optional<std::string> LoadKey(const std::string& file, std::string& error);

  // A stable test-account id for a name typed in the login dialog: the same name is the same account.
  static std::string UserIdFor(const std::string& accountName);
};

}  // namespace platform::social
