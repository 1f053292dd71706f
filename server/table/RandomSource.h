#pragma once

#include <cstdint>

namespace server {

// Where a table's (and a bot's) randomness comes from: the CSPRNG in play, a seeded generator in tests.
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // A uniform value in [0, bound); bound must be at least 1.
  virtual std::uint32_t Uniform(std::uint32_t bound) = 0;
};

}  // namespace server
