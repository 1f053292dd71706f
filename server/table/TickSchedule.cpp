#include "server/table/TickSchedule.h"

namespace server {

TickSchedule::Clock::time_point TickSchedule::Next(Clock::time_point now) {
  if (!started_) {
    started_ = true;
    // The fractional part of number x golden ratio, in 53 bits.
    const auto part = static_cast<double>((number_ * 0x9E3779B97F4A7C15ull) >> 11) / 9007199254740992.0;
    next_ = now + std::chrono::duration_cast<Clock::duration>(period_ * part);
    return next_;
  }
  if (period_ <= Clock::duration::zero()) return next_ = now;
  do {
    next_ += period_;
  } while (next_ <= now);
  return next_;
}

}  // namespace server
