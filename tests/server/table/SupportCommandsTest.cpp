/*
 * Runs the two support commands, one that ranks a hand and one that compares two, as plain
 * functions writing to string streams. Small wrappers collect the exit status and both outputs,
 * which the tests then check for exact text, for the verdict on the last line, and for how bad
 * input is reported.
 */
#include "server/SupportCommands.h"

#include <gtest/gtest.h>

#include <sstream>

namespace server {
namespace {

struct Run {
  int status;
  std::string out;
  std::string err;
};

Run Rank(std::vector<std::string> args) {
  std::ostringstream out, err;
  const int status = SupportCommands::Rank(args, out, err);
  return {status, out.str(), err.str()};
}

Run Compare(std::vector<std::string> args) {
  std::ostringstream out, err;
  const int status = SupportCommands::Compare(args, out, err);
  return {status, out.str(), err.str()};
}

// Skips trailing newlines, then cuts after the newline before that. For "a\nsecond\n" the end is 7
// and the newline is at 1, so six characters from 2 give "second". Text of one line starts at 0.
std::string LastLine(const std::string& text) {
  auto end = text.find_last_not_of('\n');
  auto start = text.rfind('\n', end);
  return text.substr(start == std::string::npos ? 0 : start + 1,
                     end - (start == std::string::npos ? 0 : start + 1) + 1);
}

TEST(SupportCommandsTest, RankPrintsCategoryAndCards) {
  // The space after the first comma is gone from the expected output, so the cards are written
  // afresh and not echoed.
  const auto run = Rank({"SPADES ACE, SPADES KING,SPADES QUEEN"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "pure sequence: SPADES ACE,SPADES KING,SPADES QUEEN\n");
}

TEST(SupportCommandsTest, CompareEndsWithTheVerdict) {
  EXPECT_EQ(
      LastLine(Compare({"SPADES ACE,HEARTS KING,CLUBS QUEEN", "SPADES ACE,HEARTS CARD_2,CLUBS CARD_3"}).out),
      "first");
  // The same two hands as above: only the flag turns the verdict round.
  EXPECT_EQ(LastLine(Compare({"SPADES ACE,HEARTS KING,CLUBS QUEEN", "SPADES ACE,HEARTS CARD_2,CLUBS CARD_3",
                              "--a23-high"})
                         .out),
            "second");
  EXPECT_EQ(
      LastLine(Compare({"SPADES ACE,HEARTS KING,CLUBS QUEEN", "DIAMONDS ACE,CLUBS KING,HEARTS QUEEN"}).out),
      "equal");
  const auto run =
      Compare({"SPADES CARD_2,HEARTS CARD_2,CLUBS CARD_5", "SPADES CARD_2,HEARTS CARD_2,CLUBS CARD_2"});
  EXPECT_EQ(run.out,
            "pair: SPADES CARD_2,HEARTS CARD_2,CLUBS CARD_5\ntrail: SPADES CARD_2,HEARTS CARD_2,CLUBS "
            "CARD_2\nsecond\n");
}

TEST(SupportCommandsTest, BadHandsAndArgumentsExitWithStatusTwo) {
  // The bad inputs are no argument, too few cards, lower case names, a repeated card, one hand
  // where two are needed, and an unknown card. None may leave partial output behind.
  for (const auto& run :
       {Rank({}), Rank({"SPADES ACE,HEARTS KING"}), Rank({"spades ace,HEARTS KING,CLUBS QUEEN"}),
        Rank({"SPADES ACE,SPADES ACE,CLUBS QUEEN"}), Compare({"SPADES ACE,HEARTS KING,CLUBS QUEEN"}),
        Compare({"SPADES ACE,HEARTS KING,CLUBS QUEEN", "JOKER"})}) {
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_FALSE(run.err.empty());
  }
}

}  // namespace
}  // namespace server
