#pragma once
// The engine options every render benchmark runs with: headless, silent, a fixed 60 Hz step, no frame
// cap, and preferences in a file of the benchmark's own.
#include <filesystem>
#include <string>

#include "platform/engine/Engine.h"

namespace benchsupport {

inline engine::EngineOptions HeadlessBenchOptions(const std::string& preferencesName) {
  engine::EngineOptions o;
  o.headless = true;
  o.audio = false;
  o.fixedDelta = 1.0f / 60;
  o.maxFps = 0;
  o.preferencesFile = std::filesystem::temp_directory_path() / preferencesName;
  return o;
}

}  // namespace benchsupport
