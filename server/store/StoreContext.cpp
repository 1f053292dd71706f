/*
 * Tells the store's time, letting a supplied clock replace the system one, whose fractions of a
 * second are cut off.
 */
#include "server/store/StoreContext.h"

#include <chrono>

namespace server::store {

std::int64_t StoreContext::Now() const {
  if (options.clock) return options.clock();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace server::store
