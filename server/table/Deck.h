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

 private:
  void Reset();

  std::array<Card, kDeckSize> cards_;
  int next_ = 0;
};

}  // namespace server
