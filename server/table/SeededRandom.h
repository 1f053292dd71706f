#pragma once

#include <cstdint>

#include "server/table/RandomSource.h"

namespace server {

// A seeded, portable generator (splitmix64 with rejection sampling), so that a seed replays the same
// deals on every compiler and standard library. Never used to shuffle in play. Not thread-safe: give
// each table its own, seeded from the session's seed and the table's number.
class SeededRandom final : public RandomSource {
 public:
  explicit SeededRandom(std::uint64_t seed) : state_(seed) {}
  std::uint32_t Uniform(std::uint32_t bound) override;
  std::uint64_t Next();

 private:
  std::uint64_t state_;
};

}  // namespace server
