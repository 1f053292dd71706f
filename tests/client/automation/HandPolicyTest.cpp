#include "client/automation/HandPolicy.h"

#include <gtest/gtest.h>

namespace {

// Chaal on a pair or better: a pair, colour, sequence (A-2-3 and A-K-Q both run), pure sequence or trail.
TEST(HandPolicyTest, APairOrBetterIsPlayedAndAnythingElsePacked) {
  struct Case {
    const char* cards;
    bool play;
  };
  for (Case c : {
           Case{"SPADES ACE,HEARTS ACE,CLUBS ACE", true},                // trail
           Case{"SPADES CARD_9,HEARTS KING,CLUBS CARD_9", true},         // pair, not side by side
           Case{"HEARTS CARD_2,HEARTS CARD_7,HEARTS JACK", true},        // colour
           Case{"SPADES CARD_4,HEARTS CARD_3,CLUBS CARD_5", true},       // sequence, in any order
           Case{"SPADES ACE,HEARTS CARD_2,CLUBS CARD_3", true},          // A-2-3
           Case{"SPADES QUEEN,HEARTS ACE,CLUBS KING", true},             // A-K-Q
           Case{"DIAMONDS JACK,DIAMONDS CARD_10,DIAMONDS QUEEN", true},  // pure sequence
           Case{"SPADES KING,HEARTS ACE,CLUBS CARD_2", false},           // K-A-2 does not run
           Case{"SPADES CARD_2,HEARTS CARD_5,CLUBS CARD_9", false},      // high card
           Case{"SPADES CARD_9,SPADES CARD_9", false},                   // two cards
           Case{"SPADES CARD_9,HEARTS CARD_9,CLUBS CARD_9,DIAMONDS CARD_9", false},
           Case{"SPADES NINE,HEARTS CARD_9,CLUBS CARD_9", false},  // no such rank
           Case{"", false},
       })
    EXPECT_EQ(HandPolicy::PairOrBetter(c.cards), c.play) << c.cards;
}

TEST(HandPolicyTest, CardsAreDescribedForAPersonAndOtherTextIsLeftAsItIs) {
  EXPECT_EQ(HandPolicy::Describe("SPADES ACE, HEARTS CARD_10,CLUBS QUEEN"), "A♠ 10♥ Q♣");
  EXPECT_EQ(HandPolicy::Describe("DIAMONDS CARD_2,DIAMONDS JACK,DIAMONDS KING"), "2♦ J♦ K♦");
  EXPECT_EQ(HandPolicy::Describe("not cards"), "not cards");
}

}  // namespace
