/*
 * Holds the process's engine in one atomic pointer without owning it; Get gives null until Set is
 * called, and the acquire load pairs with Set's release store.
 */
#include "client/core/AppEngine.h"

#include <atomic>

namespace {
std::atomic<engine::Engine*> current{nullptr};
}

engine::Engine* AppEngine::Get() {
  return current.load(std::memory_order_acquire);
}
void AppEngine::Set(engine::Engine* engine) {
  current.store(engine, std::memory_order_release);
}
