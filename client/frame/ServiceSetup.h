#pragma once

namespace engine {
class Engine;
}

// Points the shared services at the running engine: the language and sound switches at its preference
// file. Called once by main() after the engine is made (and by tests that need persistence).
namespace ServiceSetup {
void Install(engine::Engine& engine);
void Uninstall();
}  // namespace ServiceSetup
