#pragma once

#include <atomic>

#include "server/identity/Clock.h"

namespace server::identity::testing {

// A clock the test moves by hand; safe to read from the service's threads.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(std::int64_t start = 1'800'000'000) : now(start) {}
  std::int64_t NowSeconds() const override { return now.load(); }
  void Advance(std::int64_t seconds) { now += seconds; }

 private:
  std::atomic<std::int64_t> now;
};

}  // namespace server::identity::testing
