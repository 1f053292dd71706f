/*
 * Draws random numbers and bytes from libsodium, throwing when the library cannot start.
 */
#include "server/table/SodiumRandom.h"

#include <sodium.h>

#include <stdexcept>

namespace server {

SodiumRandom::SodiumRandom() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
}

// Static, so no constructor may have run yet; sodium_init can be repeated.
void SodiumRandom::Fill(std::uint8_t* bytes, std::size_t size) {
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
  randombytes_buf(bytes, size);
}

std::uint32_t SodiumRandom::Uniform(std::uint32_t bound) {
  return randombytes_uniform(bound);
}

}  // namespace server
