/*
 * Checks how a deck turns text codes such as "HEARTS QUEEN" into cards with pictures. GetCards
 * splits a hand at its commas and GetCard looks up a single code. A lookup that fails still
 * returns a card, one without a picture, so the tests compare pictures as well as suit and rank.
 */
#include "client/table/Cards.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/LogCapture.h"

namespace {

// A full deck whose pictures are told apart by their source rectangle's x: 13 * suit + rank.
Cards FullDeck() {
  Cards deck;
  for (int s = 0; s < 4; ++s) {
    for (int r = 0; r < 13; ++r) {
      Card c;
      c.cardSuit = static_cast<CardSuitEnum>(s);
      c.cardRank = static_cast<CardRankEnum>(r);
      // The width of 1 is what makes Picture treat the card as having a picture.
      c.image.source = SDL_Rect{13 * s + r, 0, 1, 1};
      deck.cards.push_back(c);
    }
  }
  return deck;
}

bool Is(const Card& c, CardSuitEnum s, CardRankEnum r) {
  return c.cardSuit == s && c.cardRank == r;
}
int Picture(const Card& c) {
  // Zero is the x of the deck's first card, so a missing picture needs -1.
  return c.image.source.w > 0 ? c.image.source.x : -1;
}

TEST(CardsTest, AHandIsReadInOrderWithBlanksAroundCodesIgnored) {
  const Cards deck = FullDeck();
  const auto hand = deck.GetCards("HEARTS QUEEN, DIAMONDS CARD_2");
  ASSERT_EQ(hand.size(), 2u);
  EXPECT_TRUE(Is(hand[0], CardSuitEnum::HEARTS, CardRankEnum::QUEEN));
  // Hearts is suit 2 and the queen rank 10, counted from CARD_2 as 0, so x is 36.
  EXPECT_EQ(Picture(hand[0]), 13 * 2 + 10);
  EXPECT_TRUE(Is(hand[1], CardSuitEnum::DIAMONDS, CardRankEnum::CARD_2));
  EXPECT_EQ(Picture(hand[1]), 13 * 1 + 0);
  const auto three = deck.GetCards("SPADES ACE,HEARTS CARD_10,CLUBS KING");
  ASSERT_EQ(three.size(), 3u);
  EXPECT_TRUE(Is(three[2], CardSuitEnum::CLUBS, CardRankEnum::KING));
  EXPECT_TRUE(deck.GetCards("").empty());
}

TEST(CardsTest, EveryCodeOfTheDeckFindsItsOwnPicture) {
  const Cards deck = FullDeck();
  for (const Card& c : deck.cards) {
    const std::string code =
        std::string(CardSuitName(c.cardSuit)) + " " + std::string(CardRankName(c.cardRank));
    EXPECT_EQ(Picture(deck.GetCard(code)), Picture(c)) << code;
  }
}

TEST(CardsTest, ACardTheDeckLacksOrACodeThatNamesNoCardGivesTheEmptyCard) {
  Cards deck = FullDeck();
  std::erase_if(deck.cards, [](const Card& c) { return Is(c, CardSuitEnum::CLUBS, CardRankEnum::KING); });
  const Card missing = deck.GetCard("CLUBS KING");
  // The empty card reads as the two of clubs, so only its missing picture tells it apart.
  EXPECT_TRUE(Is(missing, CardSuitEnum::CLUBS, CardRankEnum::CARD_2));
  EXPECT_FALSE(missing.image);
  EXPECT_EQ(Picture(missing), -1);

  testsupport::LogCapture log;
  for (const char* code :
       {"HEARTS", "HEARTS  QUEEN", "hearts QUEEN", "HEARTS QUEEN KING", "", "   ", "JOKER ACE"}) {
    const Card c = deck.GetCard(code);
    EXPECT_EQ(Picture(c), -1) << '"' << code << '"';
  }
  EXPECT_TRUE(log.Contains("\"hearts QUEEN\" is not a card"));
  // One comma separates two codes, both empty, whereas an empty text gives no cards.
  EXPECT_EQ(deck.GetCards(",").size(), 2u) << "two empty codes, two empty cards";
}

}  // namespace
