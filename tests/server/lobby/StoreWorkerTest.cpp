/*
 * Posts jobs to a StoreWorker and checks that they run one at a time, keep each poster's order and
 * go on after one throws. Jobs change plain variables without a lock, which works only because
 * they never overlap and the test reads the result after Drain. Drain and destruction must both
 * finish the jobs already posted.
 */
#include "server/lobby/StoreWorker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

namespace server::lobby {
namespace {

TEST(StoreWorkerTest, JobsRunOneAtATimeInTheOrderTheyCameFromEveryThread) {
  StoreWorker worker;
  std::vector<int> ran;  // touched on the worker only, read after Drain
  std::atomic<int> running{0};
  bool overlapped = false;
  // Four posters, each with its own numbers in order: each poster's order holds in the result.
  std::vector<std::thread> posters;
  for (int t = 0; t < 4; ++t) {
    posters.emplace_back([&, t] {
      for (int i = 0; i < 500; ++i) {
        // The number holds poster and position: 2037 is job 37 of poster 2. With 500 jobs each,
        // positions stay below 1000 and can't run into the next poster's range.
        worker.Post([&, n = t * 1000 + i] {
          overlapped = overlapped || running.fetch_add(1) != 0;
          ran.push_back(n);
          running.fetch_sub(1);
        });
      }
    });
  }
  for (auto& p : posters)
    p.join();
  worker.Drain();
  ASSERT_EQ(ran.size(), 2000u);
  EXPECT_FALSE(overlapped);
  std::vector<int> last(4, -1);
  for (const int n : ran) {
    EXPECT_GT(n % 1000, last[static_cast<std::size_t>(n / 1000)]) << n;
    last[static_cast<std::size_t>(n / 1000)] = n % 1000;
  }
}

TEST(StoreWorkerTest, AFailingJobIsLoggedAndTheNextRuns) {
  StoreWorker worker;
  worker.Post([] { throw std::runtime_error("the store is gone"); });
  std::promise<void> next;
  worker.Post([&] { next.set_value(); });
  next.get_future().get();
}

TEST(StoreWorkerTest, DrainWaitsForTheRunningJobAndDestructionRunsWhatIsLeft) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<int> done{0};
  {
    StoreWorker worker;
    worker.Post([released, &done] {
      released.wait();
      ++done;
    });
    std::thread drainer([&] {
      worker.Drain();
      EXPECT_EQ(done.load(), 1);
    });
    release.set_value();
    drainer.join();
    for (int i = 0; i < 10; ++i)
      worker.Post([&done] { ++done; });
  }
  // One job held back until the release, plus ten that only the destructor waited for.
  EXPECT_EQ(done.load(), 11);
}

}  // namespace
}  // namespace server::lobby
