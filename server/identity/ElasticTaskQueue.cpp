/*
 * Runs queued jobs on threads started on demand; one mutex guards the queue, the thread list and
 * the idle count.
 */
#include "server/identity/ElasticTaskQueue.h"

namespace server::identity {

ElasticTaskQueue::~ElasticTaskQueue() {
  shutdown();
}

void ElasticTaskQueue::enqueue(std::function<void()> fn) {
  {
    std::unique_lock guard(lock);
    if (stopping) {  // nobody is left to serve it
      guard.unlock();
      fn();
      return;
    }
    jobs.push_back(std::move(fn));
    // The new job is already counted: one idle thread and two queued jobs start another.
    if (idle < jobs.size() && threads.size() < maxThreads) threads.emplace_back([this] { Work(); });
  }
  wake.notify_one();
}

void ElasticTaskQueue::shutdown() {
  std::vector<std::thread> joining;
  {
    std::lock_guard guard(lock);
    stopping = true;
    // Joining happens outside the lock, which workers need to finish; a repeated shutdown finds no
    // threads left.
    joining.swap(threads);
  }
  wake.notify_all();
  for (auto& thread : joining)
    thread.join();
}

void ElasticTaskQueue::Work() {
  std::unique_lock guard(lock);
  for (;;) {
    ++idle;
    wake.wait(guard, [this] { return !jobs.empty() || stopping; });
    --idle;
    if (jobs.empty()) return;  // stopping, and everything queued has been served
    auto job = std::move(jobs.front());
    jobs.pop_front();
    guard.unlock();
    job();
    guard.lock();
  }
}

}  // namespace server::identity
