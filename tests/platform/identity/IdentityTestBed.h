#pragma once

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "platform/identity/App.h"
#include "platform/identity/fwd.h"
#include "server/identity/IdentityService.h"

namespace platform::identity::testing {

// Stands in for the engine's frame-thread dispatcher: work posted from any thread waits here until the
// test's own thread (the "frame thread") pumps it.
class FrameQueue {
 public:
  FramePost Post() {
    return [this](std::function<void()> work) {
      {
        std::lock_guard guard(lock);
        queue.push_back(std::move(work));
      }
      wake.notify_all();
    };
  }

  // Runs posted work on this thread until done() holds or the time runs out.
  bool PumpUntil(const std::function<bool()>& done,
                 std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      std::deque<std::function<void()>> batch;
      {
        std::unique_lock guard(lock);
        if (queue.empty()) wake.wait_for(guard, std::chrono::milliseconds(5));
        batch.swap(queue);
      }
      for (auto& work : batch)
        work();
      if (done()) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
    }
  }

  std::thread::id FrameThread() const { return frameThread; }

 private:
  std::mutex lock;
  std::condition_variable wake;
  std::deque<std::function<void()>> queue;
  std::thread::id frameThread = std::this_thread::get_id();
};

// The real identity service on a loopback port with its SQLite file in a fresh directory, the log going
// to a file the test can search, and a user data directory for the SDK's session.
class IdentityTestBed {
 public:
  explicit IdentityTestBed(const std::string& name) {
    root = std::filesystem::temp_directory_path() / ("tp-sdk-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    logFile = root / "test.log";
    previousLogger = spdlog::default_logger();
    auto logger = std::make_shared<spdlog::logger>(
        "sdk-test", std::make_shared<spdlog::sinks::basic_file_sink_mt>(logFile.string()));
    logger->flush_on(spdlog::level::trace);
    spdlog::set_default_logger(logger);

    server::identity::IdentitySettings settings;
    settings.dataDirectory = root / "server";
    settings.minimalPasswordCost = true;
    service = std::make_unique<server::identity::IdentityService>(settings);
    std::string error;
    started = service->Start(error);
    startError = error;
  }

  ~IdentityTestBed() {
    App::DestroyAll();
    service.reset();
    spdlog::set_default_logger(previousLogger);
    std::filesystem::remove_all(root);
  }

  AppOptions Options(bool persist = true) const {
    AppOptions options;
    options.serviceUrl = service->BaseUrl();
    options.sessionDirectory = root / "user";
    options.persistSession = persist;
    options.smsRetrievalPollMs = 10;
    return options;
  }

  std::string Log() const {
    spdlog::default_logger()->flush();
    std::ifstream in(logFile);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // The latest SMS code sent to the number (normalised, e.g. "+919876543210"), from the outbox.
  std::string CodeSentTo(const std::string& number) const;

  std::filesystem::path root;
  std::filesystem::path logFile;
  std::shared_ptr<spdlog::logger> previousLogger;
  std::unique_ptr<server::identity::IdentityService> service;
  bool started = false;
  std::string startError;
};

}  // namespace platform::identity::testing
