/*
 * Runs posted jobs one at a time on its own thread, earliest due time first, from a map guarded by
 * the lock. Posting wakes the loop, which sleeps until the front job is due and runs it unlocked,
 * so a job may post others. After a stop, waiting jobs and late posts are called with false on the
 * caller's thread.
 */
#include "platform/identity/Worker.h"

namespace platform::identity {

// The thread member is declared last, so the lock, queue and flag exist before Loop reads them.
Worker::Worker() : thread([this] { Loop(); }) {}

Worker::~Worker() {
  Stop();
}

void Worker::Post(Job job) {
  PostAfter(std::chrono::milliseconds(0), std::move(job));
}

void Worker::PostAfter(std::chrono::milliseconds delay, Job job) {
  {
    std::lock_guard guard(lock);
    if (!stopping) {
      jobs.emplace(std::chrono::steady_clock::now() + delay, std::move(job));
      wake.notify_one();
      return;
    }
  }
  job(false);
}

void Worker::Stop() {
  {
    std::lock_guard guard(lock);
    if (stopping && !thread.joinable()) return;
    stopping = true;
  }
  wake.notify_one();
  if (thread.joinable()) {
    // Stopping from a job of this very worker cannot wait for itself.
    if (thread.get_id() == std::this_thread::get_id()) {
      thread.detach();
    } else {
      thread.join();
    }
  }
  std::multimap<std::chrono::steady_clock::time_point, Job> left;
  {
    std::lock_guard guard(lock);
    left.swap(jobs);
  }
  for (auto& [due, job] : left)
    job(false);
}

void Worker::Loop() {
  std::unique_lock guard(lock);
  while (!stopping) {
    if (jobs.empty()) {
      wake.wait(guard);
      continue;
    }
    const auto due = jobs.begin()->first;
    if (std::chrono::steady_clock::now() < due) {
      wake.wait_until(guard, due);
      // Looks again from the top, since the wake may mean an earlier job or a stop.
      continue;
    }
    Job job = std::move(jobs.begin()->second);
    jobs.erase(jobs.begin());
    guard.unlock();
    job(true);
    guard.lock();
  }
}

}  // namespace platform::identity
