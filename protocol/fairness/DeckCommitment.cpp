/*
 * Derives a deck's commitment in steps: the secret and a position give a salt, a salt and a card
 * give a leaf, and the leaves in deck order give the root. The byte layout of each hash input is
 * part of the format. ProofCheck recomputes leaves and roots and compares them exactly, so a
 * changed tag or order would make existing proofs fail.
 */
#include "protocol/fairness/DeckCommitment.h"

#include <string_view>

namespace protocol::fairness {

namespace {

constexpr std::string_view kSaltTag = "teenpatti/salt/v1";
constexpr std::string_view kDeckTag = "teenpatti/deck/v1";

}  // namespace

Bytes DeckCommitment::Salt(const Bytes& secret, int position) {
  Bytes input;
  HexBytes::Append(input, kSaltTag);
  HexBytes::Append(input, secret);
  input.push_back(static_cast<std::uint8_t>(position));
  Bytes hash = HexBytes::Sha256(input);
  // Keeps the first 16 of the 32 hash bytes, the length ProofCheck demands of an opened salt.
  hash.resize(kSaltBytes);
  return hash;
}

Bytes DeckCommitment::Leaf(const Bytes& salt, CardIndex card) {
  Bytes input;
  HexBytes::Append(input, salt);
  input.push_back(card);
  return HexBytes::Sha256(input);
}

std::array<Bytes, kDeckCards> DeckCommitment::Leaves(const DeckOrder& deck, const Bytes& secret) {
  std::array<Bytes, kDeckCards> out;
  for (int i = 0; i < kDeckCards; ++i)
    out[static_cast<std::size_t>(i)] = Leaf(Salt(secret, i), deck[static_cast<std::size_t>(i)]);
  return out;
}

Bytes DeckCommitment::Root(const std::array<Bytes, kDeckCards>& leaves) {
  Bytes input;
  HexBytes::Append(input, kDeckTag);
  for (const Bytes& leaf : leaves)
    HexBytes::Append(input, leaf);
  return HexBytes::Sha256(input);
}

bool DeckCommitment::IsFullDeck(const DeckOrder& deck) {
  std::array<bool, kDeckCards> seen{};
  for (CardIndex c : deck) {
    // The range test comes first because it guards the index into seen. 52 entries below 52
    // without a repeat must cover every card, so no final count is needed.
    if (c >= kDeckCards || seen[c]) return false;
    seen[c] = true;
  }
  return true;
}

}  // namespace protocol::fairness
