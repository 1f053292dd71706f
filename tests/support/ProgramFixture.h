#pragma once
// A headless engine on a fixed 1/60 s step, registered as the process's engine, with its
// preferences in a fresh temporary folder and fresh shared contexts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "client/core/AppEngine.h"
#include "client/ecs/Contexts.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "tests/support/HeadlessEngine.h"

namespace testsupport {

class ProgramFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = FreshTestFolder("program-test");
    eng = MakeHeadlessEngine(dir, false);
    AppEngine::Set(eng.get());
    Contexts::SetSharedInstance(std::make_unique<Contexts>());
    contexts = &Contexts::sharedInstance();
  }
  void TearDown() override {
    eng.reset();
    AppEngine::Set(nullptr);
    // The scene's pipelines hold collectors on the contexts: the engine goes first.
    contexts = nullptr;
    Contexts::SetSharedInstance(nullptr);
    std::filesystem::remove_all(dir);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i)
      eng->Step();
  }
  // Runs frames, each also waiting a little for the network and worker threads, until `done` or the time is
  // up.
  bool FramesUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < until) {
      eng->Step();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  // Runs frames until `seconds` of game time have passed.
  void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }

  std::filesystem::path dir;
  std::unique_ptr<engine::Engine> eng;
  Contexts* contexts = nullptr;
};

}  // namespace testsupport
