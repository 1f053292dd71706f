#include "server/table/SeededRandom.h"

namespace server {

std::uint64_t SeededRandom::Next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::uint32_t SeededRandom::Uniform(std::uint32_t bound) {
  if (bound <= 1) return 0;
  // Reject the top sliver that would make low values more likely.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
  std::uint64_t value = Next();
  while (value >= limit)
    value = Next();
  return static_cast<std::uint32_t>(value % bound);
}

}  // namespace server
