#pragma once

#include <memory>

#include "server/identity/Clock.h"

namespace server::identity {

class SystemClock final : public Clock {
 public:
  std::int64_t NowSeconds() const override;

  // One shared instance; the clock has no state.
  static std::shared_ptr<const Clock> Shared();
};

}  // namespace server::identity
