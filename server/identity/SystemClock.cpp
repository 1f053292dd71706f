/*
 * Reads the system's wall clock in whole seconds, so the value can jump when the system time is
 * adjusted.
 */
#include "server/identity/SystemClock.h"

#include <chrono>

namespace server::identity {

std::int64_t SystemClock::NowSeconds() const {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::shared_ptr<const Clock> SystemClock::Shared() {
  static const auto clock = std::make_shared<const SystemClock>();
  return clock;
}

}  // namespace server::identity
