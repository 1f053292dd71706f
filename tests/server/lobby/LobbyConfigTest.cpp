/*
 * Checks the lobby's settings and its rule for display names. Defaults builds a full configuration
 * around a given time, and FromJson lays the members of a JSON text over those defaults or returns
 * nothing and puts a reason in error. Contest status depends on the time passed in, so the tests
 * use one fixed moment instead of the system clock.
 */
#include "server/lobby/LobbyConfig.h"

#include <gtest/gtest.h>

#include "server/lobby/DisplayNameRule.h"

namespace server::lobby {
namespace {

constexpr std::int64_t kNow = 1798372800;  // 2026-12-27 12:00:00 UTC

TEST(LobbyConfigTest, DefaultsOfferBootTablesABonusWeekAndARunningContest) {
  const auto c = LobbyConfig::Defaults(kNow);
  // An empty list counts as sorted, so without this the next check could pass on nothing.
  ASSERT_FALSE(c.bootTables.empty());
  EXPECT_TRUE(std::is_sorted(c.bootTables.begin(), c.bootTables.end(),
                             [](const BootTable& a, const BootTable& b) { return a.boot < b.boot; }));
  EXPECT_EQ(c.dailyBonus.size(), 7u);
  ASSERT_EQ(c.contests.size(), 2u);
  EXPECT_EQ(c.contests[0].StatusAt(kNow), ContestConfig::Status::kRunning);
  EXPECT_EQ(c.contests[1].StatusAt(kNow), ContestConfig::Status::kUpcoming);
  // The end is exclusive: at the second of endUtc itself the contest is already finished.
  EXPECT_EQ(c.contests[0].StatusAt(c.contests[0].endUtc), ContestConfig::Status::kFinished);
}

TEST(LobbyConfigTest, JsonMembersReplaceDefaultsAndOthersStay) {
  std::string error;
  const auto c = LobbyConfig::FromJson(R"({
    "bootTables": [{"boot": 50, "coinsRequired": 500}, {"boot": 10, "coinsRequired": 100}],
    "videoReward": 42,
    "preferences": {"news": "Diwali cup tonight"},
    "contests": [{"id": 7, "name": "Cup", "startTime": "2026-12-27 00:00:00", "endTime": "2026-12-28T00:00:00Z",
                  "contestOrder": 3, "rules": [{"rankName": "Top 3", "fromRank": 1, "toRank": 3, "price": 900}]}]
  })",
                                       kNow, error);
  ASSERT_TRUE(c) << error;
  ASSERT_EQ(c->bootTables.size(), 2u);
  EXPECT_EQ(c->bootTables[0].boot, 10);  // sorted for the client's min and max labels
  EXPECT_EQ(c->videoReward, 42);
  EXPECT_EQ(c->videosPerDay, 5);
  EXPECT_EQ(c->preferences.at("news"), "Diwali cup tonight");
  // A list in the JSON replaces the default list whole; the two default contests are not kept
  // beside it.
  ASSERT_EQ(c->contests.size(), 1u);
  // Midnight is 12 hours before kNow: 1798372800 - 43200 = 1798329600.
  EXPECT_EQ(c->contests[0].startUtc, 1798329600);
  // One rule for ranks 1 to 3 spreads into one entry per rank, and each rank gets the full 900.
  EXPECT_EQ(c->contests[0].PrizesByRank(), (std::vector<std::int64_t>{900, 900, 900}));
  EXPECT_EQ(FormatUtcTime(c->contests[0].endUtc), "2026-12-28 00:00:00");
}

TEST(LobbyConfigTest, MalformedConfigurationIsRefusedWithAReason) {
  struct Case {
    const char* json;
    const char* reason;
  };
  // Some values have the right type and form and still must fail: 5000000000 does not fit in 32
  // bits, and 2027-02-31 is not a real day.
  for (
      const Case& c :
      {Case{"[]", "JSON object"}, Case{"{", "JSON object"}, Case{R"({"bootTables": [{"boot": 0}]})", "boot"},
       Case{R"({"bootTables": [{"boot": 5000000000}]})", "boot"},
       Case{R"({"dailyBonus": [100, -1]})", "dailyBonus"},
       Case{R"({"videosPerDay": "five"})", "videosPerDay"},
       Case{R"({"contests": [{"id": 1, "startTime": "tomorrow", "endTime": "2027-01-01 00:00:00"}]})",
            "startTime"},
       Case{
           R"({"contests": [{"id": 1, "startTime": "2027-01-02 00:00:00", "endTime": "2027-01-01 00:00:00"}]})",
           "ends before"},
       Case{
           R"({"contests": [{"id": 1, "startTime": "2027-02-31 00:00:00", "endTime": "2027-03-01 00:00:00"}]})",
           "startTime"},
       Case{R"({"preferences": {"news": 1}})", "news"}}) {
    std::string error;
    EXPECT_FALSE(LobbyConfig::FromJson(c.json, kNow, error)) << c.json;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.json << " -> " << error;
  }
}

TEST(DisplayNameRuleTest, NamesOfAnyScriptPassAndLookAlikesDoNot) {
  struct Case {
    const char* name;
    bool ok;
  };
  // Length goes by characters, not bytes: the Gujarati name is three code points in nine bytes and
  // passes, while "ab" is too short and the 21 letters up to "u" are too long. The overlong case
  // is split into two literals because a hex escape takes in as many hex digits as follow, and a,
  // b and c are hex digits.
  for (const Case& c : {Case{"Asha", true}, Case{"asha_99", true}, Case{"Mr. K-2", true},
                        Case{"\xe0\xaa\x86\xe0\xaa\xb6\xe0\xaa\xbe", true},  // Gujarati
                        Case{"ab", false}, Case{"abcdefghijklmnopqrstu", false}, Case{" Asha", false},
                        Case{"Asha ", false}, Case{"As  ha", false}, Case{"Asha\n", false},
                        Case{"Asha<b>", false}, Case{"As\xe2\x80\x8bha", false},  // zero-width space
                        Case{"As\xe2\x80\xaeha", false},                          // right-to-left override
                        Case{"\xc0\xaf"
                             "abc",
                             false},                        // overlong
                        Case{"abc\xe0\xa4", false},         // cut short
                        Case{"\xed\xa0\x80xyz", false}}) {  // surrogate
    // Check returns a value only when it refuses the name, so an empty result means the name is
    // fine.
    EXPECT_EQ(!DisplayNameRule::Check(c.name).has_value(), c.ok) << c.name;
  }
}

}  // namespace
}  // namespace server::lobby
