/*
 * Keeps one process-wide flag, atomic so that threads can read and set it concurrently.
 */
#include "platform/engine/LocationServices.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<bool> gEnabled{true};
}

bool LocationServices::IsEnabled() {
  return gEnabled.load();
}
void LocationServices::SetEnabled(bool enabled) {
  gEnabled.store(enabled);
}

}  // namespace engine
