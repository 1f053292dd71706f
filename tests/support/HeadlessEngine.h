#pragma once
// A headless engine for tests: fixed 1/60 s steps, no frame cap, its preferences in a fresh folder of
// its own under the system's temporary directory (named after the running test).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "tests/support/LogCapture.h"

namespace testsupport {

inline std::filesystem::path FreshTestFolder(const std::string& prefix) {
  static bool logInit = (engine::Log::InitConsoleOnly(), LogCapture::Attach(), true);
  (void)logInit;
  auto dir = std::filesystem::temp_directory_path() /
             (prefix + "-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

inline std::unique_ptr<engine::Engine> MakeHeadlessEngine(const std::filesystem::path& dir, bool withAudio) {
  engine::EngineOptions o;
  o.headless = true;
  o.fixedDelta = 1.0f / 60;
  o.maxFps = 0;
  o.audio = withAudio;
  o.preferencesFile = dir / "prefs.json";
  return std::make_unique<engine::Engine>(o);
}

}  // namespace testsupport
