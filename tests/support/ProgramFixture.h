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
#include "client/core/MainThreadDispatcher.h"
#include "client/ecs/Contexts.h"
#include "client/ecs/NetworkContext.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/netlib/ServerClient.h"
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
  // `seconds` of game time in frames.
  static constexpr int InFrames(int seconds) { return seconds * 60; }
  // The bound of a wait: a minute of game time. A condition that comes true at all does so long before,
  // on any machine; the bound only ends a test that would otherwise hang.
  static constexpr int kPatientFrames = 60 * 60;

  // Runs frames until `done`, at most `frames` of them. Between two frames the frame thread lets the
  // network and worker threads run until one of them has queued something for it (a server event, a
  // dispatcher action), or for a frame's time when nothing comes. So game time, and the program's
  // time-outs in it, never run ahead of the clock while the test waits on another thread, however busy
  // the machine; a slower machine runs the same frames, only later.
  bool FramesUntil(const std::function<bool()>& done, int frames = kPatientFrames) {
    for (int i = 0; i < frames; ++i) {
      eng->Step();
      if (done()) return true;
      AwaitOtherThreads();
    }
    return false;
  }
  // Runs `frames` frames as FramesUntil does: for checks that nothing more arrives.
  void SettleFrames(int frames) {
    FramesUntil([] { return false; }, frames);
  }
  // Runs frames until `seconds` of game time have passed.
  void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }

  std::filesystem::path dir;
  std::unique_ptr<engine::Engine> eng;
  Contexts* contexts = nullptr;

 private:
  static constexpr std::chrono::microseconds kIdleWait{16'667};

  bool WorkQueued() const {
    if (MainThreadDispatcher::HasQueuedWork()) return true;
    if (contexts == nullptr || !contexts->network.hasConnection()) return false;
    const auto& client = contexts->network.connection().value;
    return client && client->PendingEventCount() > 0;
  }
  void AwaitOtherThreads() const {
    const auto until = std::chrono::steady_clock::now() + kIdleWait;
    while (!WorkQueued() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
};

}  // namespace testsupport
