#include "server/table/TickSchedule.h"

#include <gtest/gtest.h>

#include <array>

namespace server {
namespace {

using Clock = TickSchedule::Clock;
using std::chrono::milliseconds;

// Tables opened at the same instant, numbered one after another as the directory numbers them, take their
// first ticks spread over the period: no tenth of it holds many more than its share.
TEST(TickScheduleTest, TablesOpenedTogetherTickSpreadOverThePeriod) {
  const Clock::time_point opened{};
  const auto period = milliseconds(1000);
  for (const int tables : {10, 100, 2000}) {
    SCOPED_TRACE(tables);
    std::array<int, 10> perTenth{};
    for (int n = 0; n < tables; ++n) {
      TickSchedule schedule(period, static_cast<std::uint64_t>(n));
      const auto first = schedule.Next(opened) - opened;
      ASSERT_GE(first, Clock::duration::zero());
      ASSERT_LT(first, period);
      ++perTenth[static_cast<std::size_t>(first / milliseconds(100))];
    }
    for (const int count : perTenth) {
      EXPECT_GE(count, tables / 10 - 2);
      EXPECT_LE(count, tables / 10 + 2);
    }
  }
}

// Later ticks keep to the schedule the first set, however late each is asked for; one asked for more than a
// period late skips what it missed instead of coming at once.
TEST(TickScheduleTest, ATickRunningLateMovesNeitherTheNextNorTheRest) {
  const auto period = milliseconds(1000);
  TickSchedule schedule(period, 7);
  const Clock::time_point start{};
  const auto first = schedule.Next(start);
  struct Step {
    const char* what;
    milliseconds late;  // how long after the due tick the next is asked for
    int periodsOn;      // where the next one then is, in periods after the first tick
  };
  const Step steps[] = {
      {"on time", milliseconds(0), 1},
      {"a little late", milliseconds(30), 2},
      {"almost a period late", milliseconds(999), 3},
      {"more than a period late", milliseconds(1500), 5},
      {"on time again", milliseconds(0), 6},
  };
  auto due = first;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    const auto next = schedule.Next(due + step.late);
    EXPECT_EQ(next, first + step.periodsOn * period);
    EXPECT_GT(next, due + step.late);
    due = next;
  }
}

}  // namespace
}  // namespace server
