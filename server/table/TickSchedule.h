#pragma once

#include <chrono>
#include <cstdint>

namespace server {

// When a table's clock ticks: each tick a period after the previous one ran, so that no two come closer
// than a period, and the first after a part of the period given by the table's number (multiples of the
// golden ratio, which spread evenly). Tables that a crowd opens within moments so do not all tick in the
// same instant ever after, and their hands do not go through the same phases at the same instants.
class TickSchedule {
 public:
  using Clock = std::chrono::steady_clock;

  TickSchedule(Clock::duration period, std::uint64_t tableNumber) : period_(period), number_(tableNumber) {}

  // The time of the next tick, asked once per tick with the time now: the first within one period of `now`,
  // each later one a period after `now`.
  Clock::time_point Next(Clock::time_point now);

 private:
  const Clock::duration period_;
  const std::uint64_t number_;
  bool started_ = false;
};

}  // namespace server
