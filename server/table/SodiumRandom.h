#pragma once

#include <cstddef>
#include <cstdint>

#include "server/table/RandomSource.h"

namespace server {

// libsodium's CSPRNG: what shuffles the deck in play, so that no client can predict a deal.
class SodiumRandom final : public RandomSource {
 public:
  // Throws std::runtime_error when libsodium cannot be initialised.
  SodiumRandom();
  std::uint32_t Uniform(std::uint32_t bound) override;
  // Fills the bytes from the CSPRNG (libsodium initialised on first use).
  static void Fill(std::uint8_t* bytes, std::size_t size);
};

}  // namespace server
