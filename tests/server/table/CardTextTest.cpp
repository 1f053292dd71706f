/*
 * Pins the text form of cards in both directions. Format writes suit and rank with one space
 * between them and joins several cards with commas; Parse and ParseCard read that back, so the
 * tests compare cards with text or send them round. Faulty input shows in ok() and leaves the list
 * empty.
 */
#include "server/table/CardText.h"

#include <gtest/gtest.h>

namespace server {
namespace {

TEST(CardTextTest, FormatsAndReadsTheClientsCodes) {
  const std::vector<Card> hand = {
      {Suit::Spades, Rank::Ace}, {Suit::Hearts, Rank::Ten}, {Suit::Clubs, Rank::King}};
  EXPECT_EQ(CardText::Format(hand), "SPADES ACE,HEARTS CARD_10,CLUBS KING");
  const auto parsed = CardText::Parse("SPADES ACE,HEARTS CARD_10,CLUBS KING");
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  EXPECT_EQ(parsed.cards, hand);
}

TEST(CardTextTest, EveryCardRoundTrips) {
  for (int s = 0; s < kSuitCount; ++s) {
    for (int r = 0; r < kRankCount; ++r) {
      const Card card{static_cast<Suit>(s), static_cast<Rank>(r)};
      Card back;
      ASSERT_TRUE(CardText::ParseCard(CardText::Format(card), back)) << CardText::Format(card);
      EXPECT_EQ(back, card);
    }
  }
}

TEST(CardTextTest, BlanksAroundCodesAreIgnoredAndEmptyTextIsNoCards) {
  const auto parsed = CardText::Parse("HEARTS QUEEN, DIAMONDS CARD_2 ");
  ASSERT_TRUE(parsed.ok());
  EXPECT_EQ(parsed.cards, (std::vector<Card>{{Suit::Hearts, Rank::Queen}, {Suit::Diamonds, Rank::Two}}));
  EXPECT_TRUE(CardText::Parse("").cards.empty());
  EXPECT_TRUE(CardText::Parse("").ok());
}

TEST(CardTextTest, RefusesWhatIsNotACode) {
  for (const char* bad : {"SPADES", "spades ACE", "SPADES  ACE", "SPADES ACE,", "SPADES 10",
                          "SPADES ACE,HEARTS", "CLUBS KING;HEARTS ACE"}) {
    const auto parsed = CardText::Parse(bad);
    EXPECT_FALSE(parsed.ok()) << bad;
    // A good code before the faulty one is not kept: "SPADES ACE,HEARTS" yields no cards at all,
    // so a caller cannot act on half a hand.
    EXPECT_TRUE(parsed.cards.empty()) << bad;
  }
}

}  // namespace
}  // namespace server
