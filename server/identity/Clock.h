#pragma once

#include <cstdint>

namespace server::identity {

// Wall-clock seconds since the Unix epoch. Token expiry, code expiry and lockouts all read time through this
// interface so that tests can move time instead of sleeping.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::int64_t NowSeconds() const = 0;
};

}  // namespace server::identity
