#include "server/bots/BotSeating.h"

#include <gtest/gtest.h>

#include <set>

namespace server {
namespace {

TEST(BotSeatingTest, TopsUpGivesSeatsToPeopleAndStandsUpWhenNotNeeded) {
  struct Case {
    int people, bots, minimum;
    bool waiting;
    int change;
  };
  const Case cases[] = {
      {1, 0, 3, false, 2},                         // one person: two bots join
      {1, 2, 3, false, 0},                         // enough
      {2, 2, 3, false, -1},                        // a second person came: one bot is no longer needed
      {3, 2, 3, false, -2}, {0, 2, 3, false, -2},  // everyone left: bots go too
      {3, 2, 5, true, -1},                         // full table, a person waits: a bot gives up its seat
      {5, 0, 5, true, 0},                          // full of people: nothing to give
      {1, 0, 9, false, 4},                         // a minimum beyond the seats fills the table
      {1, 0, 1, false, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BotSeating::Change({c.people, c.bots, 5, c.minimum, c.waiting}), c.change)
        << c.people << " people, " << c.bots << " bots, minimum " << c.minimum;
  }
}

TEST(BotSeatingTest, ATableThatDoesNotWelcomeBotsGetsNoneAndLosesThoseItHas) {
  EXPECT_EQ(BotSeating::Change({1, 0, 5, 3, false, false}), 0);
  EXPECT_EQ(BotSeating::Change({1, 2, 5, 3, false, false}), -2);
  EXPECT_EQ(BotSeating::Change({5, 0, 5, 5, true, false}), 0);
}

TEST(BotSeatingTest, NamesAndPicturesAreStableAndDistinct) {
  std::set<std::string> names, avatars;
  for (std::uint32_t i = 0; i < 100; ++i) {
    names.insert(BotSeating::Name(i));
    avatars.insert(BotSeating::AvatarKey(i));
  }
  EXPECT_EQ(names.size(), 100u);
  EXPECT_EQ(avatars.size(), 100u);
  EXPECT_EQ(BotSeating::Name(3), BotSeating::Name(3));
}

}  // namespace
}  // namespace server
