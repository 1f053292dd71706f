#pragma once

#include <array>

#include "server/table/Card.h"
#include "server/table/RandomSource.h"

namespace server {

// The 52 cards, dealt from the top after a Fisher-Yates shuffle.
class Deck {
 public:
  Deck();
  void Shuffle(RandomSource& random);
  // Throws std::out_of_range when the deck is used up (a five-seat table needs 15 cards).
  Card Deal();
  int Remaining() const { return kDeckSize - next_; }
  // The cards from the top, dealt ones included.
  const std::array<Card, kDeckSize>& Cards() const { return cards_; }
  // Puts the cards in this order, from the top, and deals from the top again.
  void Stack(const std::array<Card, kDeckSize>& cards);

 private:
  void Reset();

  std::array<Card, kDeckSize> cards_;
  int next_ = 0;
};

}  // namespace server
