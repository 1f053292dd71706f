#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace platform::identity {

// One thread that runs jobs in order, each at or after its due time. A job gets `true` when it runs and
// `false` when the worker stops before its turn, so that it can cancel what waits on it.
class Worker {
 public:
  using Job = std::function<void(bool run)>;

  Worker();
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;
  ~Worker();

  void Post(Job job);
  void PostAfter(std::chrono::milliseconds delay, Job job);
  // Runs the job in hand to its end, then calls every waiting job with false. Idempotent.
  void Stop();

 private:
  void Loop();

  std::mutex lock;
  std::condition_variable wake;
  // Keyed by due time, then by order of posting.
  std::multimap<std::chrono::steady_clock::time_point, Job> jobs;
  bool stopping = false;
  std::thread thread;
};

}  // namespace platform::identity
