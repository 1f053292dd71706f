/*
 * Pins down two things the client must share with the server: the wire name of each command, and
 * the way JSON arrays are read into records. The names are compared number by number, including
 * numbers that belong to no command. The reader is given a small record type and returns either a
 * list or no value with a message in the error string, which the tests check for good and for
 * broken input.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "client/net/BaseResponse.h"
#include "client/net/Extensions.h"

namespace {

TEST(ExtensionsTest, EveryCommandHasItsWireNameAndOtherValuesNone) {
  // Keyed by plain numbers instead of enumerator names, so inserting or reordering an enumerator
  // shows up here as a wrong name.
  const std::map<int, const char*> expected = {{0, "control.place_bet"},
                                               {1, "control.pack"},
                                               {2, "control.see_cards"},
                                               {3, "control.side_show"},
                                               {4, "control.side_show_response"},
                                               {5, "control.sit_out"},
                                               {6, "control.chips"},
                                               {7, "control.chips_diff"},
                                               {8, "control.fetch_boot_amounts"},
                                               {9, "control.coin_transfer_req"},
                                               {10, "control.contests"},
                                               {11, "control.link_account"},
                                               {12, "control.contests_info"},
                                               {13, "control.coin_transfer_response"},
                                               {14, "control.points_transfer_request"},
                                               {15, "control.send_tips"},
                                               {16, "control.user_pause"},
                                               {17, "control.fetch_daily_bonus"},
                                               {18, "control.video_seen"},
                                               {19, "control.video_fetch"},
                                               {20, "control.fetch_profile"},
                                               {21, "control.video_request"},
                                               {22, "control.check_my_contest"},
                                               {23, "control.change_name"},
                                               {24, "control.delete_user"},
                                               {25, "control.fetch_preference"},
                                               {26, "control.shuffle_seed"},
                                               {27, "control.hand_history"}};
  for (const auto& [value, wire] : expected) {
    EXPECT_EQ(Extensions::GetDescription(static_cast<CommandType>(value)), wire) << value;
  }
  // -1 and 28 lie just outside the range 0 to 27, and 1000 far beyond it. All must give an empty
  // name and not read past the known ones.
  for (int value : {-1, 28, 1000})
    EXPECT_EQ(Extensions::GetDescription(static_cast<CommandType>(value)), "");
}

struct Boot {
  // 64 bits wide, as amounts may exceed what 32 bits hold.
  std::int64_t amount = 0;
};
ENGINE_JSON_RECORD(Boot, amount)

TEST(ExtensionsTest, JsonArraysAreReadThroughTheValueWrapper) {
  std::string error;
  // An empty array is a success with no elements. Callers can tell it from unreadable text, which
  // gives no value at all.
  auto empty = ReadJsonArray<std::vector<Boot>>("[]", "boot amounts", &error);
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->empty());
  auto two =
      ReadJsonArray<std::vector<Boot>>(R"([{"amount":100},{"amount":5000000000}])", "boot amounts", &error);
  ASSERT_TRUE(two.has_value());
  // Five billion is above 2,147,483,647, the largest 32-bit integer, so any narrowing on the way
  // would change the number.
  EXPECT_EQ((*two)[1].amount, 5000000000LL);
}

TEST(ExtensionsTest, BadJsonIsReportedNotThrown) {
  std::string error;
  // In order: an array that is never closed, text that isn't JSON, an object where an array is
  // expected, a string where a number is expected, and a number too large for 64 bits.
  for (const char* text : {"[{\"amount\":1}", "not json", "{\"amount\":1}", "[{\"amount\":\"x\"}]",
                           "[{\"amount\":4444444444444444444444444444444444444444444444445000}]"}) {
    // Emptied each time, or the message from the previous text would satisfy the check for this
    // one.
    error.clear();
    EXPECT_FALSE(ReadJsonArray<std::vector<Boot>>(text, "boot amounts", &error).has_value()) << text;
    EXPECT_NE(error.find("Could not read boot amounts"), std::string::npos) << error;
  }
}

}  // namespace
