// The play-hands verb at a real table: the real server with bots and a seeded deck over loopback, the
// client brought to a seat, the verb run by the automation as a script line.
#include <gtest/gtest.h>

#include <iostream>
#include <regex>
#include <sstream>

#include "client/automation/PlayHandsVerb.h"
#include "platform/engine/Automation.h"
#include "tests/support/TableFixture.h"

namespace {

class PlayHandsVerbTest : public testsupport::TableFixture {
 protected:
  // The result stays a second, as a person's table keeps it a while: a frame the machine holds up
  // must not see the next hand start before it.
  PlayHandsVerbTest() { game.table.resultSeconds = 25; }
};

// Two hands played from the screen: each printed as it ends, with the local player's own taps among the
// actions, and the chips printed after each hand are the account's stake in the ledger after it.
TEST_F(PlayHandsVerbTest, PlaysWholeHandsFromTheScreenAndPrintsTheLedgersChips) {
  SitDown();
  auto script = std::make_unique<engine::Automation>();
  PlayHandsVerb::AddTo(*script, *contexts);
  std::string error;
  ASSERT_TRUE(script->Load("play-hands 1\nplay-hands 1\nquit\n", &error)) << error;
  const engine::Automation& automation = *script;
  std::ostringstream printed;
  std::streambuf* console = std::cout.rdbuf(printed.rdbuf());
  eng->SetAutomation(std::move(script));
  const bool ended = FramesUntil([&] { return eng->Quitting(); }, 3 * kPatientFrames);
  std::cout.rdbuf(console);
  const std::string out = printed.str();
  ASSERT_TRUE(ended) << out;
  ASSERT_EQ(eng->ExitCode(), 0) << automation.Failure() << "\n" << out;
  std::cout << out;

  EXPECT_EQ(out.rfind("play-hands: account " + user + "\n", 0), 0u) << out;
  const auto account = module_.store->FindAccount(user);
  ASSERT_TRUE(account);
  const auto stakes = module_.store->StakesAfterHands(account->id);
  const std::regex chipsLine(R"(\n  chips (\d+) -> (\d+) after table hand (\d+)(\n|$))");
  std::int64_t previousAfter = -1;
  int hands = 0;
  for (auto it = std::sregex_iterator(out.begin(), out.end(), chipsLine); it != std::sregex_iterator();
       ++it) {
    ++hands;
    const std::int64_t before = std::stoll((*it)[1]), after = std::stoll((*it)[2]), id = std::stoll((*it)[3]);
    if (previousAfter >= 0) EXPECT_EQ(before, previousAfter) << "hand " << hands;
    previousAfter = after;
    bool booked = false;
    for (const auto& s : stakes) {
      if (s.handId != id) continue;
      booked = true;
      EXPECT_EQ(s.stake, after) << "table hand " << id;
    }
    EXPECT_TRUE(booked) << "table hand " << id;
  }
  EXPECT_EQ(hands, 2) << out;
  for (const char* part :
       {"hand 1: my cards ", "hand 2: my cards ", "me boot 10", "me sees the cards", "won by "})
    EXPECT_NE(out.find(part), std::string::npos) << part << " in\n" << out;
  EXPECT_EQ(out.find("unseen"), std::string::npos) << out;
}

}  // namespace
