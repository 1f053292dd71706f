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

// After the first, each tick comes a period after it is asked for, however late that is: a tick running late
// never brings the next one closer.
TEST(TickScheduleTest, LaterTicksComeAFullPeriodAfterTheOneBeforeRan) {
  const auto period = milliseconds(1000);
  TickSchedule schedule(period, 7);
  auto due = schedule.Next(Clock::time_point{});
  for (const milliseconds late : {milliseconds(0), milliseconds(30), milliseconds(1500)}) {
    SCOPED_TRACE(late.count());
    const auto next = schedule.Next(due + late);
    EXPECT_EQ(next, due + late + period);
    due = next;
  }
}

}  // namespace
}  // namespace server
