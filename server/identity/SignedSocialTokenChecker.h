#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "server/identity/Clock.h"
#include "server/identity/SocialTokenChecker.h"

namespace server::identity {

// Checks the social stand-in's test access tokens:
//   "tpsocial1." + base64url(payload JSON) + "." + base64url(HMAC-SHA-512/256(key, everything before the
//   dot))
// with payload {"uid","name","perms","iat","exp"}. The key is a 32-byte secret shared with the stand-in
// through a file (hex) in the server's data directory, made on first start.
class SignedSocialTokenChecker final : public SocialTokenChecker {
 public:
  static constexpr const char* kKeyFileName = "social-signing.key";
  static constexpr const char* kTokenPrefix = "tpsocial1.";
  static constexpr std::size_t kMaxTokenLength = 4096;

  SignedSocialTokenChecker(std::string key, std::shared_ptr<const Clock> clock);
  ~SignedSocialTokenChecker() override;

  // Reads the key file, or creates it owner-only with a new random key when it does not exist.
  static std::optional<std::string> LoadOrCreateKey(const std::filesystem::path& file, std::string& error);

  std::optional<SocialIdentity> Check(std::string_view accessToken, std::string& reason) const override;

 private:
  std::string key;
  std::shared_ptr<const Clock> clock;
};

}  // namespace server::identity
