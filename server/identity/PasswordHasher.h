#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace server::identity {

// Argon2id password hashes in libsodium's self-describing text form, so that stored hashes stay
// verifiable when the cost settings change.
class PasswordHasher {
 public:
  PasswordHasher(unsigned long long opsLimit, std::size_t memLimit)
      : opsLimit(opsLimit), memLimit(memLimit) {}

  // libsodium's interactive cost (about 64 MiB); the production setting.
  static PasswordHasher Interactive();
  // The smallest cost Argon2id accepts; for tests and fuzzing only.
  static PasswordHasher Minimal();

  std::optional<std::string> Hash(std::string_view password) const;
  bool Verify(const std::string& storedHash, std::string_view password) const;

 private:
  unsigned long long opsLimit;
  std::size_t memLimit;
};

}  // namespace server::identity
