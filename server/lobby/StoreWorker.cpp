/*
 * Runs posted jobs one after another on a single thread. Post queues a job under the mutex and
 * wakes Run, which takes the front one and calls it unlocked.
 */
#include "server/lobby/StoreWorker.h"

#include <spdlog/spdlog.h>

#include <exception>
#include <utility>

namespace server::lobby {

// thread_ is the last member declared, so the mutex, queue and flags exist before Run touches
// them.
StoreWorker::StoreWorker() : thread_([this] { Run(); }) {}

StoreWorker::~StoreWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void StoreWorker::Post(Job job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void StoreWorker::Drain() {
  std::unique_lock lock(mutex_);
  // An empty queue is not enough: the last job leaves it before it runs.
  idle_.wait(lock, [this] { return jobs_.empty() && !running_; });
}

void StoreWorker::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;  // stopping, with everything done
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    running_ = true;
    lock.unlock();
    try {
      job();
    } catch (const std::exception& e) {
      spdlog::error("store worker: a job failed: {}", e.what());
    }
    job = nullptr;  // what it held goes before the worker says it is idle
    lock.lock();
    running_ = false;
    if (jobs_.empty()) idle_.notify_all();
  }
}

}  // namespace server::lobby
