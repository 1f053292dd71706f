#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace server::store {

// Transfer PINs are stored as libsodium Argon2id strings, never in clear. A PIN has few digits, so the
// store's attempt limit is what really protects it; the hash keeps a stolen database from handing
// PINs out directly.
class PinHasher {
 public:
  explicit PinHasher(bool fast = false) : fast_(fast) {}
  std::optional<std::string> Hash(std::string_view pin) const;
  bool Verify(const std::string& hash, std::string_view pin) const;

 private:
  bool fast_;
};

}  // namespace server::store
