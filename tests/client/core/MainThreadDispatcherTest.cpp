/*
 * Checks the dispatcher that carries work from other threads into the frame loop. Actions are
 * queued, a frame is run, and counters filled by the actions show what ran, in which frame and in
 * what order.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "client/core/MainThreadDispatcher.h"
#include "platform/engine/Engine.h"
#include "tests/support/ProgramFixture.h"

namespace {

class MainThreadDispatcherTest : public testsupport::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    // The base set-up comes first because the dispatcher object lives in the engine it prepares.
    MainThreadDispatcher::init(false);
  }
};

TEST_F(MainThreadDispatcherTest, InitMakesOneHiddenDispatcherThatSurvivesLoads) {
  ASSERT_NE(MainThreadDispatcher::instance, nullptr);
  MainThreadDispatcher* first = MainThreadDispatcher::instance;
  // A second init, even with the other argument, must keep the existing dispatcher.
  MainThreadDispatcher::init(true);
  EXPECT_EQ(MainThreadDispatcher::instance, first);
  EXPECT_EQ(first->GetObject().Name(), "MainThreadExecuter");
  EXPECT_TRUE(first->GetObject().HiddenFromTree());
  eng->RegisterScene("Next", [](engine::Engine&) {});
  eng->LoadScene("Next");
  Frames(2);
  EXPECT_EQ(MainThreadDispatcher::instance, first);
}

TEST_F(MainThreadDispatcherTest, ActionsQueuedFromTwoThreadsBeforeAFrameAllRunInThatFrameInQueueOrder) {
  std::vector<int> ran;  // written on the frame thread only
  auto producer = [&ran](int base) {
    for (int i = 0; i < 500; ++i)
      MainThreadDispatcher::executeInUpdate([&ran, base, i] { ran.push_back(base + i); });
  };
  std::thread a(producer, 0), b(producer, 1000);
  a.join();
  b.join();
  // Both threads are joined first, so all 1000 actions are queued before this one frame.
  Frames(1);
  ASSERT_EQ(ran.size(), 1000u);
  // Each start value is one below its thread's first number, so 0 and 1000 pass the same check as
  // their successors. How the two threads interleave is left open.
  int lastA = -1, lastB = 999;
  for (int v : ran) {
    int& last = v < 1000 ? lastA : lastB;
    EXPECT_EQ(v, last + 1) << "each thread's actions keep the order in which they took the lock";
    last = v;
  }
}

TEST_F(MainThreadDispatcherTest, ActionsQueuedWhileRunningWaitForTheNextFrame) {
  int outer = 0, inner = 0;
  MainThreadDispatcher::executeInUpdate([&] {
    ++outer;
    MainThreadDispatcher::executeInUpdate([&] { ++inner; });
  });
  // The inner action is queued while the queue is being run, so it waits; otherwise an action that
  // queues itself again could hold up a frame forever.
  Frames(1);
  EXPECT_EQ(outer, 1);
  EXPECT_EQ(inner, 0);
  Frames(1);
  EXPECT_EQ(inner, 1);
}

TEST_F(MainThreadDispatcherTest, AMissingActionIsAnArgumentErrorAndAFailingOneSparesTheRest) {
  EXPECT_THROW(MainThreadDispatcher::executeInUpdate(nullptr), std::invalid_argument);
  int after = 0;
  MainThreadDispatcher::executeInUpdate([] { throw std::runtime_error("boom"); });
  MainThreadDispatcher::executeInUpdate([&] { ++after; });
  MainThreadDispatcher::executeInLateUpdate([&] { after += 10; });
  Frames(1);
  // The sum is 1 from the update action after the throwing one and 10 from the late update, so
  // both still ran in that frame.
  EXPECT_EQ(after, 11);
}

}  // namespace
