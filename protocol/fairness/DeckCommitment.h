#pragma once

#include <array>
#include <cstdint>

#include "protocol/fairness/HexBytes.h"

namespace protocol::fairness {

inline constexpr int kDeckCards = 52;
inline constexpr std::size_t kSecretBytes = 32;
inline constexpr std::size_t kSaltBytes = 16;
inline constexpr std::size_t kHashBytes = 32;

// A card as one number: suit * 13 + rank, suits clubs, diamonds, hearts, spades and ranks two to ace,
// each counted from 0.
using CardIndex = std::uint8_t;
using DeckOrder = std::array<CardIndex, kDeckCards>;

// The server's commitment to a deck before any player adds to the shuffle: one salted hash ("leaf") per
// position of the deck, and the hash of all leaves. A leaf can be opened alone (its salt and card), so a
// proof can show some cards of a deck and keep the others hidden.
class DeckCommitment {
 public:
  // The salt of position `position`, derived from the hand's secret.
  static Bytes Salt(const Bytes& secret, int position);
  static Bytes Leaf(const Bytes& salt, CardIndex card);
  static std::array<Bytes, kDeckCards> Leaves(const DeckOrder& deck, const Bytes& secret);
  // The commitment: SHA-256 over a fixed tag and the 52 leaves in deck order.
  static Bytes Root(const std::array<Bytes, kDeckCards>& leaves);
  // True when the deck holds every card once.
  static bool IsFullDeck(const DeckOrder& deck);
};

}  // namespace protocol::fairness
