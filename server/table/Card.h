#pragma once

#include <cstdint>
#include <string_view>

namespace server {

// Values match the client's enumerations, so a card means the same number on both sides.
enum class Suit : std::uint8_t { Clubs = 0, Diamonds = 1, Hearts = 2, Spades = 3 };

// Low to high; the ace is the top rank except at the bottom of the run A-2-3.
enum class Rank : std::uint8_t {
  Two = 0,
  Three,
  Four,
  Five,
  Six,
  Seven,
  Eight,
  Nine,
  Ten,
  Jack,
  Queen,
  King,
  Ace
};

inline constexpr int kSuitCount = 4;
inline constexpr int kRankCount = 13;
inline constexpr int kDeckSize = kSuitCount * kRankCount;

struct Card {
  Suit suit = Suit::Clubs;
  Rank rank = Rank::Two;

  friend bool operator==(const Card&, const Card&) = default;
};

// Names as they appear in card text ("SPADES", "CARD_10", "ACE").
std::string_view SuitName(Suit suit);
std::string_view RankName(Rank rank);

}  // namespace server
