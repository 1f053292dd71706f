/*
 * Hashes PINs with libsodium's password hashing and checks them against stored hashes,
 * initialising the library on first use.
 */
#include "server/store/PinHasher.h"

#include <sodium.h>

namespace server::store {

namespace {

bool SodiumReady() {
  // sodium_init returns 1 when it has already run, so only a negative result is a failure.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

}  // namespace

std::optional<std::string> PinHasher::Hash(std::string_view pin) const {
  if (!SodiumReady()) return std::nullopt;
  char out[crypto_pwhash_STRBYTES];
  const auto ops = fast_ ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
  const auto mem = fast_ ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
  if (crypto_pwhash_str(out, pin.data(), pin.size(), ops, mem) != 0) return std::nullopt;
  return std::string(out);
}

bool PinHasher::Verify(const std::string& hash, std::string_view pin) const {
  if (!SodiumReady()) return false;
  // The stored string carries its own salt and cost limits, so fast_ plays no part here.
  return crypto_pwhash_str_verify(hash.c_str(), pin.data(), pin.size()) == 0;
}

}  // namespace server::store
