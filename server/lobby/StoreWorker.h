#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace server::lobby {

// A thread of its own for the tables' store calls (sitting down, booking hands, cashing out), so that a
// store transaction never holds a network thread: a table hands the call over and goes on, and the
// call's answer comes back to the table's strand. Jobs run one at a time in the order they were posted,
// so the calls of one table reach the store in the order its engine made them.
class StoreWorker {
 public:
  using Job = std::function<void()>;

  StoreWorker();
  // Runs what was posted, then stops the thread.
  ~StoreWorker();
  StoreWorker(const StoreWorker&) = delete;
  StoreWorker& operator=(const StoreWorker&) = delete;

  // From any thread; a job that throws is logged and the next one runs.
  void Post(Job job);
  // Returns once every job posted before the call has run (from any thread but the worker's own).
  void Drain();

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Job> jobs_;
  bool running_ = false;  // a job is out of the queue and running
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace server::lobby
