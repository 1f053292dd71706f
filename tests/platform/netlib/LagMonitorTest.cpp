/*
 * Checks the running average of lag samples and the filling of numbered placeholders in error
 * texts, by direct calls with no server involved.
 */
#include "platform/netlib/LagMonitor.h"

#include <gtest/gtest.h>

#include "platform/netlib/ErrorMessages.h"

namespace netlib {
namespace {

TEST(LagMonitorTest, AveragesTheLastWindowOfMeasurements) {
  LagMonitor lag(3);
  EXPECT_EQ(lag.Average(), 0);
  EXPECT_EQ(lag.Add(10), 10);
  EXPECT_EQ(lag.Add(20), 15);
  EXPECT_EQ(lag.Add(31), 20);   // 61 / 3 rounds to 20
  EXPECT_EQ(lag.Add(100), 50);  // the 10 drops out: (20 + 31 + 100) / 3
  EXPECT_EQ(lag.Count(), 3u);
  // Setting the window also empties the monitor: three samples were held before the call and none
  // after it.
  lag.SetWindow(10);
  EXPECT_EQ(lag.Count(), 0u);
}

TEST(ErrorMessagesTest, SubstitutesNumberedPlaceholders) {
  struct Case {
    const char* text;
    std::vector<std::string> args;
    const char* expected;
  };
  const Case cases[] = {
      {"You are a {0}, You can not play the game!!",
       {"guest"},
       "You are a guest, You can not play the game!!"},
      {"{1} before {0}", {"a", "b"}, "b before a"},
      {"missing {1}", {"a"}, "missing {1}"},
      {"not {x} a {} placeholder {", {"a"}, "not {x} a {} placeholder {"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ErrorMessages::Substitute(c.text, c.args), c.expected);
  // A code with no template still gives a readable text that carries its number.
  EXPECT_EQ(ErrorMessages::Format(999999, {}), "Server error 999999");
}

}  // namespace
}  // namespace netlib
