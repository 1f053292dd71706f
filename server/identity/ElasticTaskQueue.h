#pragma once

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace server::identity {

// The HTTP server's connections, each served on a thread of its own: a thread is started whenever a
// connection arrives and none is free, up to `maxThreads` (then connections wait their turn). Threads
// stay for later connections until shutdown, which serves what is queued and joins them. So a few
// slow clients, which hold a thread until their request's deadline, never hold up everyone else.
class ElasticTaskQueue final : public httplib::TaskQueue {
 public:
  explicit ElasticTaskQueue(std::size_t maxThreads) : maxThreads(maxThreads == 0 ? 1 : maxThreads) {}
  ~ElasticTaskQueue() override;

  void enqueue(std::function<void()> fn) override;
  void shutdown() override;

 private:
  void Work();

  const std::size_t maxThreads;
  std::mutex lock;
  std::condition_variable wake;
  std::deque<std::function<void()>> jobs;
  std::vector<std::thread> threads;
  std::size_t idle = 0;
  bool stopping = false;
};

}  // namespace server::identity
