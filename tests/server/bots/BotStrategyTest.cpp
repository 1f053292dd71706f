#include "server/bots/BotStrategy.h"

#include <gtest/gtest.h>

#include "server/table/CardText.h"
#include "server/table/SeededRandom.h"

namespace server {
namespace {

SeatView Turn(const char* cards, std::int64_t stake = 100) {
  SeatView v;
  v.user = 1;
  v.state = GameState::Running;
  v.inHand = true;
  v.myTurn = true;
  v.chips = 100000;
  v.boot = 100;
  v.pot = 500;
  v.potLimit = 102400;
  v.stake = stake;
  v.stakeLimit = 25600;
  v.maxBlinds = 4;
  v.playersInHand = 3;
  if (cards) {
    v.seen = true;
    v.cards = CardText::Parse(cards).cards;
  }
  return v;
}

int Count(const SeatView& view, BotMove move, int draws = 400) {
  SeededRandom random(11);
  int n = 0;
  for (int i = 0; i < draws; ++i)
    n += BotStrategy::Decide(view, random).move == move;
  return n;
}

TEST(BotStrategyTest, StrengthFollowsTheHandRanks) {
  const char* ordered[] = {
      "SPADES CARD_2,HEARTS CARD_3,CLUBS CARD_5",  "SPADES ACE,HEARTS JACK,CLUBS CARD_9",
      "SPADES CARD_4,HEARTS CARD_4,CLUBS CARD_2",  "SPADES ACE,HEARTS ACE,CLUBS CARD_2",
      "HEARTS CARD_9,HEARTS CARD_5,HEARTS CARD_2", "SPADES CARD_4,HEARTS CARD_3,CLUBS CARD_2",
      "CLUBS CARD_4,CLUBS CARD_3,CLUBS CARD_2",    "SPADES CARD_2,HEARTS CARD_2,CLUBS CARD_2"};
  double last = -1;
  for (const char* hand : ordered) {
    const double s = BotStrategy::Strength(CardText::Parse(hand).cards, false);
    EXPECT_GT(s, last) << hand;
    EXPECT_LE(s, 1.0);
    last = s;
  }
}

TEST(BotStrategyTest, PacksWeakHandsAndKeepsStrongOnes) {
  const auto weak = Turn("SPADES CARD_2,HEARTS CARD_3,CLUBS CARD_5", 3200);
  EXPECT_EQ(Count(weak, BotMove::Pack), 400);
  const auto trail = Turn("SPADES CARD_2,HEARTS CARD_2,CLUBS CARD_2", 3200);
  EXPECT_EQ(Count(trail, BotMove::Pack), 0);
}

TEST(BotStrategyTest, ShowsAndSideShowsWhenOffered) {
  auto two = Turn("SPADES KING,HEARTS KING,CLUBS CARD_4");
  two.playersInHand = 2;
  two.showAvailable = true;
  EXPECT_GT(Count(two, BotMove::Show), 350);

  auto middling = Turn("SPADES ACE,HEARTS QUEEN,CLUBS CARD_9");
  middling.sideShowAvailable = true;
  const int sideShows = Count(middling, BotMove::SideShow);
  EXPECT_GT(sideShows, 100);
  EXPECT_LT(sideShows, 300);
}

TEST(BotStrategyTest, AnswersSideShowsByItsHand) {
  auto asked = Turn("SPADES CARD_5,HEARTS CARD_5,CLUBS CARD_9");
  asked.myTurn = false;
  asked.sideShowAskedOfMe = true;
  EXPECT_EQ(Count(asked, BotMove::AcceptSideShow), 400);
  asked.cards = CardText::Parse("SPADES CARD_2,HEARTS CARD_4,CLUBS CARD_7").cards;
  EXPECT_LT(Count(asked, BotMove::AcceptSideShow), 150);
  EXPECT_GT(Count(asked, BotMove::AcceptSideShow), 40);
}

TEST(BotStrategyTest, PlaysBlindSometimesButNotPastTheLimit) {
  auto blind = Turn(nullptr);
  const int blinds = Count(blind, BotMove::Blind);
  EXPECT_GT(blinds, 100);
  EXPECT_LT(blinds, 350);
  EXPECT_EQ(Count(blind, BotMove::Blind) + Count(blind, BotMove::SeeCards), 400);
  blind.blindBets = 4;
  EXPECT_EQ(Count(blind, BotMove::SeeCards), 400);
}

TEST(BotStrategyTest, NeverBetsWhatItCannotPayOrActsOutOfTurn) {
  SeededRandom random(5);
  auto poor = Turn("SPADES ACE,HEARTS ACE,CLUBS ACE", 800);
  poor.chips = 700;
  for (int i = 0; i < 100; ++i)
    EXPECT_EQ(BotStrategy::Decide(poor, random).move, BotMove::Pack);
  auto rich = Turn("SPADES ACE,HEARTS ACE,CLUBS ACE", 800);
  rich.stakeLimit = 800;  // the stepper's double would pass the limit
  for (int i = 0; i < 100; ++i)
    EXPECT_EQ(BotStrategy::Decide(rich, random), (BotAction{BotMove::Chaal, 800}));
  auto waiting = Turn("SPADES ACE,HEARTS ACE,CLUBS ACE");
  waiting.myTurn = false;
  EXPECT_EQ(BotStrategy::Decide(waiting, random).move, BotMove::None);
}

}  // namespace
}  // namespace server
