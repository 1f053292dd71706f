/*
 * Wraps libsodium's password hashing. The cost limits affect Hash alone, because Verify takes the
 * salt and cost from the stored string.
 */
#include "server/identity/PasswordHasher.h"

#include <sodium.h>

namespace server::identity {

PasswordHasher PasswordHasher::Interactive() {
  return PasswordHasher(crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE);
}

PasswordHasher PasswordHasher::Minimal() {
  return PasswordHasher(crypto_pwhash_argon2id_OPSLIMIT_MIN, crypto_pwhash_argon2id_MEMLIMIT_MIN);
}

std::optional<std::string> PasswordHasher::Hash(std::string_view password) const {
  char out[crypto_pwhash_STRBYTES];
  // A fresh random salt makes equal passwords hash differently. Failure usually means the memory
  // for memLimit could not be obtained.
  if (crypto_pwhash_str_alg(out, password.data(), password.size(), opsLimit, memLimit,
                            crypto_pwhash_ALG_ARGON2ID13) != 0) {
    return std::nullopt;
  }
  return std::string(out);
}

bool PasswordHasher::Verify(const std::string& storedHash, std::string_view password) const {
  // A malformed stored hash gives false, just like a wrong password.
  return crypto_pwhash_str_verify(storedHash.c_str(), password.data(), password.size()) == 0;
}

}  // namespace server::identity
