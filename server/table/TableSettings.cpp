/*
 * Returns a corrected copy of the settings and leaves the original untouched. The boot is settled
 * first because both betting limits are derived from it.
 */
#include "server/table/TableSettings.h"

#include <algorithm>

#include "server/table/TableSeat.h"

namespace server {

TableSettings TableSettings::Resolved() const {
  TableSettings s = *this;
  // The ceiling is 2^50 / 2^10 = 2^40, so boot * 1024 below reaches at most 2^50 and cannot
  // overflow.
  s.boot = std::clamp<std::int64_t>(s.boot, 1, kMaxTableAmount >> 10);
  // With boot 100, a maxBet of 0 gives 12800 and one of 50 is raised to 100.
  s.maxBet = std::min(kMaxTableAmount, s.maxBet > 0 ? std::max(s.maxBet, s.boot) : s.boot * 128);
  // At least two boots: with boot 100, 150 becomes 200 and 0 gives 102400.
  s.potLimit = std::min(kMaxTableAmount, s.potLimit > 0 ? std::max(s.potLimit, s.boot * 2) : s.boot * 1024);
  s.maxBlinds = std::max(0, s.maxBlinds);
  s.minPlayers = std::clamp(s.minPlayers, 2, kSeatsPerTable);
  // Every state lasts at least one tick so that each is published before the next one.
  s.countdownSeconds = std::max(1, s.countdownSeconds);
  s.bootSeconds = std::max(1, s.bootSeconds);
  s.dealSeconds = std::max(1, s.dealSeconds);
  s.resultSeconds = std::max(1, s.resultSeconds);
  s.turnSeconds = std::max(1, s.turnSeconds);
  s.missedTurnsToSitOut = std::max(0, s.missedTurnsToSitOut);
  s.dealerImages = std::max(1, s.dealerImages);
  return s;
}

}  // namespace server
