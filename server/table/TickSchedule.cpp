#include "server/table/TickSchedule.h"

namespace server {

TickSchedule::Clock::time_point TickSchedule::Next(Clock::time_point now) {
  if (started_) return now + period_;
  started_ = true;
  // The fractional part of number x golden ratio, in 53 bits.
  const auto part = static_cast<double>((number_ * 0x9E3779B97F4A7C15ull) >> 11) / 9007199254740992.0;
  return now + std::chrono::duration_cast<Clock::duration>(period_ * part);
}

}  // namespace server
