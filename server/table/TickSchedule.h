#pragma once

#include <chrono>
#include <cstdint>

namespace server {

// When a table's clock ticks. The ticks keep to a schedule of their own, set at the first: a tick that runs
// late does not move the next one, so tables that opened apart never drift into step, and one that comes
// more than a period late is skipped, not made up in a burst. The first comes after a part of the period
// given by the table's number (multiples of the golden ratio, which spread evenly), so that the tables a
// crowd opens within moments do not all tick in the same instant ever after.
class TickSchedule {
 public:
  using Clock = std::chrono::steady_clock;

  TickSchedule(Clock::duration period, std::uint64_t tableNumber) : period_(period), number_(tableNumber) {}

  // The time of the next tick, asked once per tick with the time now: the first is within one period of
  // `now`, each later one a period after the one before, past `now`.
  Clock::time_point Next(Clock::time_point now);

 private:
  const Clock::duration period_;
  const std::uint64_t number_;
  bool started_ = false;
  Clock::time_point next_{};
};

}  // namespace server
