#pragma once
#include <string_view>
#include <vector>

#include "client/table/Card.h"

// The deck the table scene installs: one entry per card with its picture, in any order. It turns the
// card text of a player's "cards" variable into cards.
class Cards {
 public:
  std::vector<Card> cards;

  // The cards of a comma-separated list of codes, in their order; none for the empty text.
  std::vector<Card> GetCards(std::string_view cardsString) const;
  // The same into `out`, replacing what it held (its room is kept for the next hand).
  void GetCards(std::string_view cardsString, std::vector<Card>& out) const;
  // One code, "SUIT RANK" with blanks around it ignored. The deck's first entry of that suit and rank, or
  // the empty card (clubs two, no picture) when the deck has none or the code names no card.
  Card GetCard(std::string_view stringCard) const;
};
