/*
 * Runs coroutines on a component and steps the engine frame by frame to see when each one resumes
 * and what ends it. A routine runs to its first co_await inside StartRoutine and after that only
 * as frames pass. The counts fit 60 frames a second, so 0.5 s takes 30 frames at normal time
 * scale. The routines hold references to locals of the test, which have to outlive them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "tests/platform/engine/EngineFixture.h"

namespace enginetest {
namespace {

using engine::Routine;

class Host : public engine::Component {};

Routine Steps(std::vector<int>& log, bool& gate) {
  log.push_back(1);
  co_await engine::NextFrame();
  log.push_back(2);
  co_await engine::WaitSeconds(0.5f);
  log.push_back(3);
  co_await engine::WaitUntil([&gate] { return gate; });
  log.push_back(4);
}

Routine Forever(int& ticks) {
  for (;;) {
    ++ticks;
    co_await engine::NextFrame();
  }
}

Routine Failing() {
  co_await engine::NextFrame();
  throw std::runtime_error("boom");
}

using RoutinesTest = EngineFixture;

TEST_F(RoutinesTest, StepsWaitForAFrameSecondsAndACondition) {
  auto& host = eng->CreateObject("Host").AddComponent<Host>();
  std::vector<int> log;
  bool gate = false;
  engine::RoutineHandle h = host.StartRoutine(Steps(log, gate));
  EXPECT_EQ(log, (std::vector<int>{1})) << "the first step runs at once";
  Frames(1);
  EXPECT_EQ(log, (std::vector<int>{1, 2}));
  // 25 frames are about 0.42 s, short of the 0.5 s wait; the 10 after them bring it to about 0.58
  // s.
  Frames(25);
  EXPECT_EQ(log.size(), 2u);
  Frames(10);
  EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
  Frames(5);
  EXPECT_EQ(log.size(), 3u);
  gate = true;
  Frames(1);
  EXPECT_EQ(log, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_FALSE(eng->GetRoutines().IsRunning(h));
  host.StopRoutine(h);  // finished already: nothing happens
}

TEST_F(RoutinesTest, StopByHandleAndByDestroyingTheOwner) {
  auto& host = eng->CreateObject("Host").AddComponent<Host>();
  int a = 0, b = 0;
  auto ha = host.StartRoutine(Forever(a));
  host.StartRoutine(Forever(b));
  Frames(3);
  host.StopRoutine(ha);
  Frames(3);
  // One tick comes from the start and one from each frame: 1 + 3 = 4 for a, and 1 + 3 + 3 = 7 for
  // b, which keeps running.
  EXPECT_EQ(a, 4);
  EXPECT_EQ(b, 7);
  eng->Destroy(host.GetObject());
  Frames(3);
  // After Destroy the routine still gets one tick in the next frame, and none later.
  EXPECT_EQ(b, 8) << "routines stop with their owner";
  EXPECT_EQ(eng->GetRoutines().Count(), 0u);
}

TEST_F(RoutinesTest, DeactivatingOrStopAllEndsRoutinesButNotDelayedCalls) {
  auto& host = eng->CreateObject("Host").AddComponent<Host>();
  int ticks = 0, calls = 0;
  host.StartRoutine(Forever(ticks));
  host.Invoke(0.1f, [&] { ++calls; });
  host.GetObject().SetActive(false);
  Frames(10);
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(calls, 1);
  // Reactivating doesn't revive the ended routine: ticks goes from 1 to 2 only through the first
  // step of the new one.
  host.GetObject().SetActive(true);
  host.StartRoutine(Forever(ticks));
  host.Invoke(0.1f, [&] { ++calls; });
  host.StopAllRoutines();
  Frames(10);
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(calls, 2);
}

TEST_F(RoutinesTest, AFailingRoutineIsLoggedAndRemoved) {
  auto& host = eng->CreateObject("Host").AddComponent<Host>();
  host.StartRoutine(Failing());
  // The exception leaves the routine in the first of these frames and must not come out of Frames.
  Frames(3);
  EXPECT_EQ(eng->GetRoutines().Count(), 0u);
}

TEST_F(RoutinesTest, DelayedCallsRunOnGameTimeUnlessTheOwnerGoes) {
  auto& host = eng->CreateObject("Host").AddComponent<Host>();
  auto& doomed = eng->CreateObject("Doomed").AddComponent<Host>();
  int runs = 0;
  host.Invoke(0.5f, [&] { ++runs; });
  // Adding 100 makes a stray call from the destroyed owner show up as 101 rather than 1.
  doomed.Invoke(0.5f, [&] { runs += 100; });
  eng->SetTimeScale(0.5f);
  Frames(40);
  EXPECT_EQ(runs, 0) << "0.33 s of game time so far";
  eng->Destroy(doomed.GetObject());
  Frames(40);
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace enginetest
