/*
 * Checks how three-card hands are put into categories, ordered and refused. Each hand is written
 * as text, parsed into cards and turned into a value, which is then compared by its category or
 * with its comparison operators. The tests cover the order across and within categories, equality
 * between hands that differ in suits, the setting that lifts ace-two-three to the top, and inputs
 * that make no hand. They share no state, so they can run in any order.
 */
#include "server/table/HandValue.h"

#include <gtest/gtest.h>

#include "server/table/CardText.h"

namespace server {
namespace {

// Both checks are non-fatal and print the hand's text. A mistyped hand therefore shows up as a
// named failure, and the test goes on with a default value instead of reading an empty optional.
HandValue Of(const std::string& text, bool aceTwoThreeHighest = false) {
  const auto parsed = CardText::Parse(text);
  EXPECT_TRUE(parsed.ok()) << text;
  const auto value = HandValue::Of(parsed.cards, aceTwoThreeHighest);
  EXPECT_TRUE(value.has_value()) << text;
  return value.value_or(HandValue{});
}

TEST(HandValueTest, Categories) {
  struct Case {
    const char* hand;
    HandCategory category;
  };
  // The two K-A-2 rows keep the ace from linking king and two. With mixed suits the hand drops to
  // a high card, and in one suit it counts as a colour, not as a pure sequence.
  const Case cases[] = {
      {"SPADES CARD_2,HEARTS CARD_2,CLUBS CARD_2", HandCategory::Trail},
      {"SPADES ACE,SPADES KING,SPADES QUEEN", HandCategory::PureSequence},
      {"HEARTS ACE,HEARTS CARD_2,HEARTS CARD_3", HandCategory::PureSequence},
      {"SPADES CARD_4,HEARTS CARD_3,CLUBS CARD_2", HandCategory::Sequence},
      {"CLUBS ACE,DIAMONDS CARD_2,HEARTS CARD_3", HandCategory::Sequence},
      {"SPADES KING,HEARTS ACE,CLUBS CARD_2", HandCategory::HighCard},  // K-A-2 is no run
      {"SPADES KING,SPADES ACE,SPADES CARD_2", HandCategory::Colour},
      {"DIAMONDS CARD_9,DIAMONDS CARD_5,DIAMONDS CARD_2", HandCategory::Colour},
      {"SPADES CARD_7,HEARTS CARD_7,CLUBS ACE", HandCategory::Pair},
      {"SPADES ACE,HEARTS JACK,CLUBS CARD_9", HandCategory::HighCard},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Of(c.hand).category, c.category) << c.hand;
}

// Each pair is (better, worse); together they cross every boundary between and within categories.
TEST(HandValueTest, ComparisonsAcrossEveryBoundary) {
  struct Case {
    const char* better;
    const char* worse;
  };
  // The first five rows step down through the categories. The lowest colour is 5-3-2 and the
  // highest high card is A-K-J, because 4-3-2 and A-K-Q would already be runs.
  const Case cases[] = {
      // lowest of a category beats highest of the next
      {"SPADES CARD_2,HEARTS CARD_2,CLUBS CARD_2", "SPADES ACE,SPADES KING,SPADES QUEEN"},
      {"CLUBS CARD_4,CLUBS CARD_3,CLUBS CARD_2", "SPADES ACE,HEARTS KING,CLUBS QUEEN"},
      {"SPADES CARD_4,HEARTS CARD_3,CLUBS CARD_2", "SPADES ACE,SPADES KING,SPADES JACK"},
      {"DIAMONDS CARD_5,DIAMONDS CARD_3,DIAMONDS CARD_2", "SPADES ACE,HEARTS ACE,CLUBS KING"},
      {"SPADES CARD_2,HEARTS CARD_2,CLUBS CARD_3", "SPADES ACE,HEARTS KING,CLUBS JACK"},
      // trails by rank
      {"SPADES ACE,HEARTS ACE,CLUBS ACE", "SPADES KING,HEARTS KING,CLUBS KING"},
      // runs: A-K-Q, then A-2-3, then K-Q-J
      {"SPADES ACE,HEARTS KING,CLUBS QUEEN", "SPADES ACE,HEARTS CARD_2,CLUBS CARD_3"},
      {"SPADES ACE,HEARTS CARD_2,CLUBS CARD_3", "SPADES KING,HEARTS QUEEN,CLUBS JACK"},
      {"SPADES KING,HEARTS QUEEN,CLUBS JACK", "SPADES QUEEN,HEARTS JACK,CLUBS CARD_10"},
      {"SPADES CARD_5,HEARTS CARD_4,CLUBS CARD_3", "SPADES CARD_4,HEARTS CARD_3,CLUBS CARD_2"},
      {"HEARTS ACE,HEARTS CARD_2,HEARTS CARD_3", "HEARTS KING,HEARTS QUEEN,HEARTS JACK"},
      // colour and high card: first, second, then last card; the ace counts high
      {"SPADES ACE,SPADES CARD_5,SPADES CARD_3", "HEARTS KING,HEARTS QUEEN,HEARTS CARD_10"},
      {"SPADES ACE,SPADES QUEEN,SPADES CARD_3", "HEARTS ACE,HEARTS JACK,HEARTS CARD_10"},
      {"SPADES ACE,SPADES QUEEN,SPADES CARD_4", "HEARTS ACE,HEARTS QUEEN,HEARTS CARD_3"},
      {"SPADES ACE,HEARTS QUEEN,CLUBS CARD_4", "HEARTS ACE,DIAMONDS QUEEN,SPADES CARD_3"},
      {"SPADES ACE,HEARTS CARD_3,CLUBS CARD_2", "SPADES KING,HEARTS QUEEN,CLUBS CARD_10"},
      {"SPADES KING,HEARTS ACE,CLUBS CARD_2", "SPADES KING,HEARTS QUEEN,CLUBS CARD_10"},  // K-A-2 is ace high
      // pairs: the pair, then the odd card
      {"SPADES CARD_3,HEARTS CARD_3,CLUBS CARD_2", "SPADES CARD_2,HEARTS CARD_2,CLUBS ACE"},
      {"SPADES KING,HEARTS KING,CLUBS CARD_4", "DIAMONDS KING,CLUBS KING,HEARTS CARD_3"},
  };
  for (const auto& c : cases) {
    EXPECT_GT(Of(c.better), Of(c.worse)) << c.better << " vs " << c.worse;
    // The swapped comparison catches an ordering that answers true both ways round, which the
    // check above would not notice.
    EXPECT_LT(Of(c.worse), Of(c.better)) << c.worse << " vs " << c.better;
  }
}

TEST(HandValueTest, EqualHandsAreEqualWhateverTheSuits) {
  // Suits never break a tie, so equal ranks must give equal values. The last row also reverses the
  // order of the cards, so a value may not depend on the order in which they were dealt.
  const std::pair<const char*, const char*> cases[] = {
      {"SPADES ACE,HEARTS KING,CLUBS QUEEN", "DIAMONDS ACE,CLUBS KING,HEARTS QUEEN"},
      {"SPADES CARD_9,SPADES CARD_7,SPADES CARD_2", "HEARTS CARD_9,HEARTS CARD_7,HEARTS CARD_2"},
      {"SPADES JACK,HEARTS JACK,CLUBS CARD_5", "DIAMONDS JACK,CLUBS JACK,HEARTS CARD_5"},
      {"SPADES ACE,HEARTS CARD_9,CLUBS CARD_4", "DIAMONDS ACE,CLUBS CARD_9,HEARTS CARD_4"},
      {"CLUBS ACE,DIAMONDS CARD_2,HEARTS CARD_3", "SPADES CARD_3,CLUBS CARD_2,HEARTS ACE"},
  };
  for (const auto& [a, b] : cases)
    EXPECT_EQ(Of(a), Of(b)) << a << " vs " << b;
}

TEST(HandValueTest, TableSettingLiftsAceTwoThreeAboveAceKingQueen) {
  const char* a23 = "SPADES ACE,HEARTS CARD_2,CLUBS CARD_3";
  const char* akq = "SPADES ACE,HEARTS KING,CLUBS QUEEN";
  // Both sides of a comparison are built with the same setting, since the setting changes how the
  // value itself ranks.
  EXPECT_LT(Of(a23, false), Of(akq, false));
  EXPECT_GT(Of(a23, true), Of(akq, true));
  EXPECT_GT(Of("HEARTS ACE,HEARTS CARD_2,HEARTS CARD_3", true),
            Of("SPADES ACE,SPADES KING,SPADES QUEEN", true));
  // Only the order of runs moves: a trail still beats any run, and a pure run any mixed one.
  EXPECT_GT(Of("SPADES CARD_2,HEARTS CARD_2,CLUBS CARD_2", true),
            Of("HEARTS ACE,HEARTS CARD_2,HEARTS CARD_3", true));
  // This is the tightest case: 4-3-2 is the lowest pure run, while a mixed A-2-3 is the highest
  // mixed run under this setting.
  EXPECT_GT(Of("SPADES CARD_4,SPADES CARD_3,SPADES CARD_2", true), Of(a23, true));
  EXPECT_GT(Of(a23, true), Of("SPADES KING,HEARTS QUEEN,CLUBS JACK", true));
}

TEST(HandValueTest, OnlyThreeDifferentCardsMakeAHand) {
  // These call HandValue::Of directly, because the helper above would report a missing value as a
  // failure. The parse status is not looked at: whatever cards come back from two cards, a
  // repeated card or four cards must give no value.
  EXPECT_FALSE(HandValue::Of(CardText::Parse("SPADES ACE,HEARTS KING").cards));
  EXPECT_FALSE(HandValue::Of(CardText::Parse("SPADES ACE,SPADES ACE,HEARTS KING").cards));
  EXPECT_FALSE(HandValue::Of(CardText::Parse("SPADES ACE,HEARTS KING,CLUBS QUEEN,CLUBS JACK").cards));
}

}  // namespace
}  // namespace server
