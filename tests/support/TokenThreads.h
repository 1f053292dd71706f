#pragma once
// ID token sources for tests that answer each request from a worker thread of its own, as the identity
// service does.
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "client/net/IdTokenProvider.h"

namespace testsupport {

class TokenThreads : public IdTokenProvider {
 public:
  ~TokenThreads() override { Join(); }
  void TokenAsync(bool, std::function<void(std::optional<std::string>)> done) override {
    std::lock_guard<std::mutex> hold(lock_);
    threads_.emplace_back([done = std::move(done), token = Next()] { done(token); });
  }
  // Waits for every answer handed out so far.
  void Join() {
    std::vector<std::thread> threads;
    {
      std::lock_guard<std::mutex> hold(lock_);
      threads.swap(threads_);
    }
    for (auto& t : threads)
      t.join();
  }

 protected:
  // The answer to the next request, made in the order of the requests; none: the request fails.
  virtual std::optional<std::string> Next() = 0;

 private:
  std::mutex lock_;
  std::vector<std::thread> threads_;
};

// The same development token for every request ("dev:<user>").
class DevTokens final : public TokenThreads {
 public:
  explicit DevTokens(std::string token) : token_(std::move(token)) {}
  // While set, every request fails, as when the identity service cannot be reached.
  std::atomic<bool> refuse{false};

 private:
  std::optional<std::string> Next() override {
    if (refuse) return std::nullopt;
    return token_;
  }
  std::string token_;
};

// "tok-1", "tok-2", ...: a new token for every request.
class NumberedTokens final : public TokenThreads {
 private:
  std::optional<std::string> Next() override { return "tok-" + std::to_string(++issued_); }
  int issued_ = 0;
};

}  // namespace testsupport
