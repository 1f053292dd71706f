#pragma once

#include <cstdint>

#include "server/table/TableEvent.h"

namespace server {

// What one seat holds: the chips in front of it and what it paid into the hand under way, which the
// hand's settlement has not booked yet. A seat whose player left during the hand holds no chips, only
// what he left in the pot.
struct SeatHolding {
  UserId user = 0;
  std::int64_t chips = 0;
  std::int64_t inPot = 0;
};

}  // namespace server
