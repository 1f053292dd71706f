/*
 * Counts requests in an atomic counter that Count() reads back, and logs each one.
 */
#include "platform/engine/Vibration.h"

#include <atomic>

#include "platform/engine/Log.h"

namespace engine {
namespace {
std::atomic<int> gCount{0};
}

void Vibration::Vibrate() {
  ++gCount;
  Log::Info("vibration requested (no vibration motor on this device)");
}

int Vibration::Count() {
  return gCount.load();
}

}  // namespace engine
