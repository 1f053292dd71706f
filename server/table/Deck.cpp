#include "server/table/Deck.h"

#include <stdexcept>
#include <utility>

namespace server {

Deck::Deck() {
  Reset();
}

void Deck::Reset() {
  for (int s = 0; s < kSuitCount; ++s) {
    for (int r = 0; r < kRankCount; ++r) {
      cards_[static_cast<std::size_t>(s * kRankCount + r)] = Card{static_cast<Suit>(s), static_cast<Rank>(r)};
    }
  }
}

void Deck::Shuffle(RandomSource& random) {
  // Each hand shuffles a deck in suit order, so that a seed replays a hand whatever came before it.
  Reset();
  for (std::uint32_t i = kDeckSize - 1; i > 0; --i) {
    const std::uint32_t j = random.Uniform(i + 1);
    std::swap(cards_[i], cards_[j]);
  }
  next_ = 0;
}

void Deck::Stack(const std::array<Card, kDeckSize>& cards) {
  cards_ = cards;
  next_ = 0;
}

Card Deck::Deal() {
  if (next_ >= kDeckSize) throw std::out_of_range("the deck is empty");
  return cards_[static_cast<std::size_t>(next_++)];
}

}  // namespace server
