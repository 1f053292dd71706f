/*
 * Checks that shuffling and dealing keep the 52 cards intact, and that a seeded generator repeats
 * itself and stays in range. DealAll empties a deck by calling Deal until Remaining is zero, so
 * the tests compare whole deals.
 */
#include "server/table/Deck.h"

#include <gtest/gtest.h>

#include <set>

#include "server/table/SeededRandom.h"
#include "server/table/SodiumRandom.h"

namespace server {
namespace {

std::vector<Card> DealAll(Deck& deck) {
  std::vector<Card> out;
  while (deck.Remaining() > 0)
    out.push_back(deck.Deal());
  return out;
}

TEST(DeckTest, AShuffledDeckHoldsEveryCardOnce) {
  SodiumRandom random;
  Deck deck;
  deck.Shuffle(random);
  const auto cards = DealAll(deck);
  std::set<int> seen;
  for (const Card& c : cards)
    seen.insert(static_cast<int>(c.suit) * kRankCount + static_cast<int>(c.rank));
  EXPECT_EQ(seen.size(), 52u);
  EXPECT_THROW(deck.Deal(), std::out_of_range);
}

TEST(DeckTest, ASeedReplaysTheSameDealsAndAnotherSeedDoesNot) {
  SeededRandom a(42), b(42), c(43);
  Deck da, db, dc;
  // The decks are empty after each round, so Shuffle has to restore all cards; three rounds also
  // show that equal seeds stay in step.
  for (int hand = 0; hand < 3; ++hand) {
    da.Shuffle(a);
    db.Shuffle(b);
    dc.Shuffle(c);
    const auto ca = DealAll(da);
    EXPECT_EQ(ca, DealAll(db));
    EXPECT_NE(ca, DealAll(dc));
  }
}

TEST(DeckTest, SeededUniformStaysInRangeAndCoversIt) {
  SeededRandom random(7);
  std::vector<int> counts(6, 0);
  for (int i = 0; i < 6000; ++i) {
    const auto v = random.Uniform(6);
    ASSERT_LT(v, 6u);
    ++counts[v];
  }
  // Even odds give 1000 per value, and the fixed seed makes the counts repeatable.
  for (int n : counts)
    EXPECT_GT(n, 800);
  EXPECT_EQ(random.Uniform(1), 0u);
}

}  // namespace
}  // namespace server
