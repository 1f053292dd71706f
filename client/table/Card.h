#pragma once
// A playing card as the table shows it: suit, rank and the picture of its face.
#include <array>
#include <optional>
#include <string_view>

#include "platform/engine/Texture.h"

// The member names are the card text the server sends ("SPADES ACE,HEARTS CARD_10").
#define TP_CARD_SUITS(X) X(CLUBS, 0) X(DIAMONDS, 1) X(HEARTS, 2) X(SPADES, 3)
#define TP_CARD_RANKS(X) \
  X(CARD_2, 0)           \
  X(CARD_3, 1)           \
  X(CARD_4, 2)           \
  X(CARD_5, 3)           \
  X(CARD_6, 4)           \
  X(CARD_7, 5)           \
  X(CARD_8, 6)           \
  X(CARD_9, 7)           \
  X(CARD_10, 8)          \
  X(JACK, 9)             \
  X(QUEEN, 10)           \
  X(KING, 11)            \
  X(ACE, 12)

enum class CardSuitEnum : int {
#define TP_X(name, value) name = value,
  TP_CARD_SUITS(TP_X)
#undef TP_X
};

enum class CardRankEnum : int {
#define TP_X(name, value) name = value,
  TP_CARD_RANKS(TP_X)
#undef TP_X
};

// Exact, case-sensitive member names; none for anything else.
std::optional<CardSuitEnum> CardSuitNamed(std::string_view name);
std::optional<CardRankEnum> CardRankNamed(std::string_view name);
std::string_view CardSuitName(CardSuitEnum suit);
std::string_view CardRankName(CardRankEnum rank);

struct Card {
  CardSuitEnum cardSuit = CardSuitEnum::CLUBS;
  CardRankEnum cardRank = CardRankEnum::CARD_2;
  engine::Sprite image;  // none for the empty card
};
