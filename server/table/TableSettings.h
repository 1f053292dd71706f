#pragma once

#include <cstdint>

namespace server {

// Amounts are published as doubles, exact up to 2^53. Capping each setting and each player's chips
// at 2^50 keeps every sum a table makes (five stacks and a pot) exact and far from overflow.
inline constexpr std::int64_t kMaxTableAmount = std::int64_t{1} << 50;

// One table's rules and timings; durations are in ticks of one second.
struct TableSettings {
  std::int64_t boot = 100;
  std::int64_t maxBet = 0;    // 0: 128 x boot
  std::int64_t potLimit = 0;  // 0: 1024 x boot
  int maxBlinds = 4;
  int minPlayers = 2;
  int countdownSeconds = 10;
  int bootSeconds = 1;
  int dealSeconds = 3;
  int resultSeconds = 5;
  int turnSeconds = 30;
  int missedTurnsToSitOut = 2;  // 0: never
  bool aceTwoThreeHighest = false;
  int dealerImages = 4;
  std::int64_t firstHandId = 1;

  // Fills the defaults that depend on the boot and clamps the rest to workable values.
  TableSettings Resolved() const;
};

}  // namespace server
