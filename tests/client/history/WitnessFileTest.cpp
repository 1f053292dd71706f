// The witness file kept in the player's profile: what is written reads back, the oldest hands go past the
// bound, and a damaged or another player's file is left out with its reason, never trusted or thrown.
#include "client/history/WitnessFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace {

namespace fair = protocol::fairness;

// Each test gets a folder of its own, which SetUp empties without creating, so a test starts with
// neither file nor folder. Tests reach the file in two ways: through WitnessFile::Save, or through
// WriteRaw when the text has to be one Save would not produce.
class WitnessFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests running at the same time out of each other's
    // folder. Leftovers of an earlier run under the same id are removed first; remove_all takes a
    // missing folder as success.
    folder_ = std::filesystem::temp_directory_path() /
              ("witness-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  void WriteRaw(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary, so the text is flushed and the file closed when this statement
    // ends, before a Load can read it. Opening it this way also cuts off the previous content.
    std::ofstream(file, std::ios::binary) << text;
  }
  static WitnessedHand Hand(std::int64_t id) {
    WitnessedHand h;
    h.table = "Table Q2W3E4";
    h.hand = id;
    h.witness.commitment = std::string(64, 'a');
    h.witness.contribution = std::pair{2, std::string("00112233445566778899aabbccddeeff")};
    // 0 and 51 are the two ends of the deck; the damaged cases below use 52, the first number past
    // it.
    h.witness.cards[2] = {0, 13, 51};
    h.verdict = fair::ProofVerdict{true, ""};
    // One verdict passes and the other fails, so a mix-up of the two in the file would show when
    // they are read back.
    h.ownVerdict = fair::ProofVerdict{false, "the player's own card is not the committed card at its place"};
    return h;
  }
  std::filesystem::path folder_;
};

TEST_F(WitnessFileTest, WhatIsSavedLoadsBackAndOnlyTheNewestHandsAreKept) {
  const auto file = WitnessFile::PathFor(folder_, "uid/../7 x");
  EXPECT_EQ(file.parent_path(), folder_) << "a user name never leaves the folder";
  // The two slashes, the two dots and the space each become an underscore: "/../" gives four of
  // them and "7 x" becomes "7_x".
  EXPECT_EQ(file.filename(), "shuffle-witness-uid____7_x.json");

  std::string error;
  EXPECT_TRUE(WitnessFile::Load(file, "u", error).empty());
  EXPECT_EQ(error, "") << "no file yet is no fault";

  std::vector<WitnessedHand> hands;
  // Five hands more than the bound, with ids rising from 1, so ids 1 to 5 must go and 6 becomes
  // the first one kept.
  for (std::int64_t id = 1; id <= static_cast<std::int64_t>(WitnessFile::kKeptHands) + 5; ++id)
    hands.push_back(Hand(id));
  hands.back().witness = {};  // a hand whose commitment this device never saw
  hands.back().verdict.reset();
  hands.back().ownVerdict.reset();
  ASSERT_TRUE(WitnessFile::Save(file, "uid/../7 x", hands, error)) << error;
  for (const auto& entry : std::filesystem::directory_iterator(folder_))
    EXPECT_EQ(entry.path(), file) << "a temporary file was left behind";
  EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::others_read,
            std::filesystem::perms::none);

  const auto read = WitnessFile::Load(file, "uid/../7 x", error);
  EXPECT_EQ(error, "");
  ASSERT_EQ(read.size(), WitnessFile::kKeptHands);
  EXPECT_EQ(read.front().hand, 6) << "the oldest went first";
  // The last hand was stripped of its witness and verdicts above, so the one before it is the
  // newest full hand. It sits second from the end in both lists, although their lengths differ by
  // five.
  const WitnessedHand& h = read[read.size() - 2];
  EXPECT_EQ(h.table, "Table Q2W3E4");
  EXPECT_EQ(h.witness.commitment, std::string(64, 'a'));
  EXPECT_EQ(h.witness.contribution, hands[hands.size() - 2].witness.contribution);
  EXPECT_EQ(h.witness.cards, hands[hands.size() - 2].witness.cards);
  // Both must be present before the lines below look inside them, so a missing one ends the test
  // here.
  ASSERT_TRUE(h.verdict && h.ownVerdict);
  EXPECT_TRUE(h.verdict->ok);
  EXPECT_FALSE(h.ownVerdict->ok);
  EXPECT_EQ(h.ownVerdict->reason, hands[0].ownVerdict->reason);
  EXPECT_FALSE(read.back().witness.commitment || read.back().witness.contribution || read.back().verdict);
}

TEST_F(WitnessFileTest, ADamagedOrForeignFileIsLeftOutWithItsReason) {
  const auto good = WitnessFile::Write({Hand(4)}, "asha");
  const auto file = WitnessFile::PathFor(folder_, "asha");
  // Each text is refused for a reason of its own: broken JSON, a wrong header, or one bad field in
  // a hand. The last one puts spaces, which JSON allows, before a good text, so that its size
  // alone is at fault.
  const std::pair<const char*, std::string> cases[] = {
      {"not JSON", "{\"v\":1,\"user\":\"asha\",\"hands\":["},
      {"empty", ""},
      {"an array", "[]"},
      {"another version", R"({"v":2,"user":"asha","hands":[]})"},
      {"another player's", WitnessFile::Write({Hand(4)}, "bina")},
      {"no user", R"({"v":1,"hands":[]})"},
      {"hands not a list", R"({"v":1,"user":"asha","hands":{"a":1}})"},
      {"a hand not an object", R"({"v":1,"user":"asha","hands":[7]})"},
      {"a hand id as text", R"({"v":1,"user":"asha","hands":[{"table":"T","hand":"4","shown":{}}]})"},
      {"a card out of the deck",
       R"({"v":1,"user":"asha","hands":[{"table":"T","hand":4,"shown":{"1":[52]}}]})"},
      {"a seat out of the table",
       R"({"v":1,"user":"asha","hands":[{"table":"T","hand":4,"shown":{"9":[1]}}]})"},
      {"a seat that is no number",
       R"({"v":1,"user":"asha","hands":[{"table":"T","hand":4,"shown":{"x":[1]}}]})"},
      {"a contribution as a list",
       R"({"v":1,"user":"asha","hands":[{"table":"T","hand":4,"shown":{},"mine":[2,"00"]}]})"},
      {"a verdict without its reason",
       R"({"v":1,"user":"asha","hands":[{"table":"T","hand":4,"shown":{},"verdict":{"ok":true}}]})"},
      {"cut short", good.substr(0, good.size() / 2)},
      {"too big", std::string(WitnessFile::kMaxFileBytes + 10, ' ') + good},
  };
  for (const auto& [what, text] : cases) {
    SCOPED_TRACE(what);
    WriteRaw(file, text);
    // A fresh string for each case, or the reason left by the case before could pass for this
    // one's.
    std::string error;
    EXPECT_TRUE(WitnessFile::Load(file, "asha", error).empty());
    EXPECT_NE(error, "");
  }
  // The same path and user with the undamaged text must load its one hand. This shows that the
  // refusals above came from the texts and not from the way the test writes or reads them.
  WriteRaw(file, good);
  std::string error;
  EXPECT_EQ(WitnessFile::Load(file, "asha", error).size(), 1u) << error;
}

}  // namespace
