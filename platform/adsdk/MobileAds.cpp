/*
 * Keeps the SDK's settings, presenter and worker thread in one process-wide state. Settings and
 * presenter are guarded by the state's lock, while the worker has its own lock for its queue.
 * Loads read a copy of the settings and post jobs, which run one at a time in posting order.
 */
#include "platform/adsdk/MobileAds.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/adsdk/AdsRuntime.h"

namespace platform::ads {
namespace {

// One thread runs the loads in order; it starts with the first load and stops at Shutdown.
class Worker {
 public:
  ~Worker() { Stop(); }

  void Post(std::function<void()> job) {
    std::lock_guard<std::mutex> hold(lock_);
    jobs_.push_back(std::move(job));
    // True for the first job and again after Stop, which moves the thread out.
    if (!thread_.joinable()) {
      stopping_ = false;
      thread_ = std::thread([this] { Loop(); });
    }
    wake_.notify_one();
  }

  // Drops the waiting jobs but waits for the running one. It must not be called from a job, since
  // a thread cannot join itself.
  void Stop() {
    std::thread ending;
    {
      std::lock_guard<std::mutex> hold(lock_);
      stopping_ = true;
      jobs_.clear();
      // Taken out under the lock but joined without it, because Loop needs the lock again to
      // finish.
      ending = std::move(thread_);
    }
    wake_.notify_all();
    if (ending.joinable()) ending.join();
  }

 private:
  void Loop() {
    std::unique_lock<std::mutex> hold(lock_);
    while (true) {
      // The condition is checked under the lock, so a job posted before the wait is not missed.
      wake_.wait(hold, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      auto job = std::move(jobs_.front());
      jobs_.pop_front();
      // Unlocked while the job runs, so posting does not wait for a slow load.
      hold.unlock();
      job();
      hold.lock();
    }
  }

  std::mutex lock_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::thread thread_;
};

struct State {
  std::mutex lock;
  runtime::Settings settings;
  AdPresenter* presenter = nullptr;
  // Declared last and so destroyed first: its thread is joined while the other members still
  // exist.
  Worker worker;
};

State& Shared() {
  static State state;
  return state;
}

}  // namespace

void MobileAds::Initialize(const std::string& appId, AdsOptions options) {
  State& s = Shared();
  std::lock_guard<std::mutex> hold(s.lock);
  s.settings.initialized = true;
  s.settings.appId = appId;
  s.settings.options = std::move(options);
}

bool MobileAds::IsInitialized() {
  State& s = Shared();
  std::lock_guard<std::mutex> hold(s.lock);
  return s.settings.initialized;
}

void MobileAds::SetPresenter(AdPresenter* presenter) {
  State& s = Shared();
  std::lock_guard<std::mutex> hold(s.lock);
  s.presenter = presenter;
}

void MobileAds::Shutdown() {
  State& s = Shared();
  // Stopped before the lock is taken, so a running job that needs the settings can still finish.
  // The presenter stays installed.
  s.worker.Stop();
  std::lock_guard<std::mutex> hold(s.lock);
  s.settings = {};
}

namespace runtime {

Settings Current() {
  State& s = Shared();
  std::lock_guard<std::mutex> hold(s.lock);
  return s.settings;
}

AdPresenter* Presenter() {
  State& s = Shared();
  std::lock_guard<std::mutex> hold(s.lock);
  return s.presenter;
}

void PostToWorker(std::function<void()> job) {
  Shared().worker.Post(std::move(job));
}

}  // namespace runtime
}  // namespace platform::ads
