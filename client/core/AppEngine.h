#pragma once
#include "platform/engine/fwd.h"

// The engine that runs this process, for the few process-wide objects (singletons, the frame-thread
// dispatcher) that must reach it from static operations. Set by main() and by tests that run frames.
namespace AppEngine {
engine::Engine* Get();
void Set(engine::Engine* engine);
}  // namespace AppEngine
