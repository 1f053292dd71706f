/*
 * Collects samples until the window is full, then overwrites the oldest one at next_, as a ring.
 */
#include "platform/netlib/LagMonitor.h"

namespace netlib {

void LagMonitor::SetWindow(std::size_t window) {
  window_ = window ? window : 1;
  samples_.clear();
  next_ = 0;
}

std::int32_t LagMonitor::Add(std::int32_t roundTripMs) {
  if (samples_.size() < window_) {
    samples_.push_back(roundTripMs);
  } else {
    samples_[next_] = roundTripMs;
    next_ = (next_ + 1) % window_;
  }
  return Average();
}

std::int32_t LagMonitor::Average() const {
  if (samples_.empty()) return 0;
  std::int64_t sum = 0;
  for (std::int32_t s : samples_)
    sum += s;
  const auto n = static_cast<std::int64_t>(samples_.size());
  // Adding n / 2 rounds to the nearest: 10, 11 and 11 give (32 + 1) / 3 = 11.
  return static_cast<std::int32_t>((sum + n / 2) / n);
}

}  // namespace netlib
