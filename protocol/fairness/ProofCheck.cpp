/*
 * Verifies a shuffle proof by recomputing its hashes and returns the first mismatch as a failed
 * verdict with a reason. Check ties the leaves to the commitment, rebuilds the mixed order from
 * the contributions and tests each opened card against its leaf. CheckFull and CheckSeat both run
 * Check with an empty witness and then add their own tests. Two numberings meet here: an opening's
 * position counts cards in dealing order, and the array from MixShuffle::Positions maps it to the
 * place in the committed deck, which is also the index of the leaf.
 */
#include "protocol/fairness/ProofCheck.h"

#include <algorithm>
#include <set>

#include "protocol/fairness/MixShuffle.h"

namespace protocol::fairness {

namespace {

ProofVerdict Fail(std::string reason) {
  return {false, std::move(reason)};
}

// Bad hex and a wrong length both give nullopt, so callers report them with the same reason.
std::optional<Bytes> Sized(const std::string& hex, std::size_t size) {
  auto bytes = HexBytes::Decode(hex);
  if (!bytes || bytes->size() != size) return std::nullopt;
  return bytes;
}

// Seats in dealing order run round the table from the one after the dealer, the dealer last.
bool DealtInOrder(const std::vector<int>& dealt, int dealer) {
  if (dealt.size() < 2 || dealt.size() > static_cast<std::size_t>(kSeats)) return false;
  if (dealer < 0 || dealer >= kSeats || dealt.back() != dealer) return false;
  int previous = -1;
  for (const int seat : dealt) {
    if (seat < 0 || seat >= kSeats) return false;
    // Counts the steps from the seat after the dealer; adding kSeats keeps the remainder from
    // going negative. With dealer 2, seats 3, 4, 0, 1, 2 give 0, 1, 2, 3, 4. Seats may be skipped,
    // but the values must rise strictly, which also rejects a repeated seat.
    const int after = ((seat - dealer - 1) % kSeats + kSeats) % kSeats;
    if (after <= previous) return false;
    previous = after;
  }
  return true;
}

}  // namespace

ProofVerdict ProofCheck::Check(const ShuffleProof& proof, const ProofWitness& witness) {
  const auto commitment = Sized(proof.commitment, kHashBytes);
  if (!commitment) return Fail("the commitment is not a SHA-256 in hex");
  if (witness.commitment) {
    const auto seen = HexBytes::Decode(*witness.commitment);
    // Compares decoded bytes, so upper and lower case hex of the same hash agree.
    if (!seen || *seen != *commitment)
      return Fail("the commitment differs from the one shown before the deal");
  }
  if (proof.leaves.size() != static_cast<std::size_t>(kDeckCards))
    return Fail("the proof does not hold 52 leaves");
  std::array<Bytes, kDeckCards> leaves;
  for (std::size_t i = 0; i < leaves.size(); ++i) {
    auto leaf = Sized(proof.leaves[i], kHashBytes);
    if (!leaf) return Fail("a leaf is not a SHA-256 in hex");
    leaves[i] = std::move(*leaf);
  }
  // From here on the leaves are bound to the commitment, so an opening that matches a leaf is
  // bound to it too.
  if (DeckCommitment::Root(leaves) != *commitment) return Fail("the leaves do not hash to the commitment");
  if (!DealtInOrder(proof.dealt, proof.dealer))
    return Fail("the seats were not dealt in turn from the dealer");

  Contributions mix;
  // Every contribution is decoded and range-checked here; CheckFull and CheckSeat rely on that
  // when they decode the same strings again without testing the result.
  for (const auto& [seat, hex] : proof.contributions) {
    auto bytes = HexBytes::Decode(hex);
    if (seat < 0 || seat >= kSeats || !bytes || bytes->size() < kMinContributionBytes ||
        bytes->size() > kMaxContributionBytes)
      return Fail("a contribution is malformed");
    mix[seat] = std::move(*bytes);
  }
  if (witness.contribution) {
    const auto own = HexBytes::Decode(witness.contribution->second);
    // A witness contribution must appear under the player's own seat with the same bytes; the same
    // bytes under another seat count as left out.
    const auto found = mix.find(witness.contribution->first);
    if (!own || found == mix.end() || found->second != *own)
      return Fail("the player's contribution was left out");
  }

  const auto positions = MixShuffle::Positions(*commitment, mix);
  const int dealtCards = static_cast<int>(proof.dealt.size()) * ShuffleProof::kCardsPerSeat;
  std::map<int, CardIndex> opened;
  std::set<CardIndex> cards;
  for (const auto& o : proof.openings) {
    // This bound must come before the position is used as an index into positions below.
    if (o.position < 0 || o.position >= dealtCards) return Fail("an opening names a card that was not dealt");
    const auto salt = Sized(o.salt, kSaltBytes);
    if (!salt) return Fail("an opening's salt is malformed");
    // If positions[4] is 17, the opening for dealt card 4 must hash to leaf 17.
    if (DeckCommitment::Leaf(*salt, o.card) != leaves[positions[static_cast<std::size_t>(o.position)]])
      return Fail("a shown card is not the committed card at its place");
    // emplace and insert report false for a value already present, so one place cannot be opened
    // twice and one card cannot appear at two places.
    if (!opened.emplace(o.position, o.card).second || !cards.insert(o.card).second)
      return Fail("the openings repeat a place or a card");
  }
  for (const auto& [seat, seen] : witness.cards) {
    std::vector<CardIndex> dealt;
    for (const int k : proof.PositionsOf(seat)) {
      const auto found = opened.find(k);
      if (found == opened.end()) return Fail("a card the player saw is not opened");
      dealt.push_back(found->second);
    }
    // Both sides are sorted because only the set of cards matters, not the order in which the
    // player saw them.
    std::vector<CardIndex> expected = seen;
    std::sort(expected.begin(), expected.end());
    std::sort(dealt.begin(), dealt.end());
    if (dealt != expected) return Fail("the cards seen at the table are not the committed ones");
  }
  return {true, ""};
}

// Rebuilds the leaves from the secret and deck first, then leaves the public part to Check. The
// salts come from the secret, so a wrong secret shows up as a leaf mismatch even when the deck is
// right.
ProofVerdict ProofCheck::CheckFull(const ShuffleProof& proof) {
  const auto secret = Sized(proof.secret, kSecretBytes);
  if (!secret) return Fail("the record holds no secret");
  if (proof.deck.size() != static_cast<std::size_t>(kDeckCards)) return Fail("the record holds no deck");
  DeckOrder deck{};
  std::copy(proof.deck.begin(), proof.deck.end(), deck.begin());
  if (!DeckCommitment::IsFullDeck(deck)) return Fail("the committed deck does not hold every card once");
  const auto leaves = DeckCommitment::Leaves(deck, *secret);
  for (std::size_t i = 0; i < leaves.size(); ++i) {
    // Check has not run yet, so the leaf count is tested here. A leaf that is not hex decodes to
    // nullopt, which also compares as different.
    if (i >= proof.leaves.size() || HexBytes::Decode(proof.leaves[i]) != leaves[i])
      return Fail("a leaf does not match the secret and the deck");
  }
  // Must pass before the code below, which dereferences decoded values and indexes by opening
  // position without further tests.
  auto verdict = Check(proof, {});
  if (!verdict.ok) return verdict;
  Contributions mix;
  for (const auto& [seat, hex] : proof.contributions)
    mix[seat] = *HexBytes::Decode(hex);
  const auto positions = MixShuffle::Positions(*HexBytes::Decode(proof.commitment), mix);
  for (const auto& o : proof.openings) {
    if (deck[positions[static_cast<std::size_t>(o.position)]] != o.card)
      return Fail("a shown card is not the deck's card at its place");
  }
  return {true, ""};
}

// The player's openings are tested one by one against the public leaves, then as a whole for
// completeness, repeats and agreement with seen.
ProofVerdict ProofCheck::CheckSeat(const ShuffleProof& proof, const SeatOpenings& own,
                                   const std::vector<CardIndex>& seen) {
  auto verdict = Check(proof, {});
  if (!verdict.ok) return verdict;
  if (own.hand != proof.hand) return Fail("the player's openings are for another hand");
  std::vector<int> expected = proof.PositionsOf(own.seat);
  if (expected.empty()) return Fail("the player's openings name a seat that was not dealt");
  Contributions mix;
  for (const auto& [seat, hex] : proof.contributions)
    mix[seat] = *HexBytes::Decode(hex);  // Check has read every one
  const auto positions = MixShuffle::Positions(*HexBytes::Decode(proof.commitment), mix);
  std::vector<int> opened;
  std::vector<CardIndex> cards;
  for (const auto& o : own.openings) {
    // Membership in the seat's own positions also bounds the index used for the leaf lookup below.
    if (std::find(expected.begin(), expected.end(), o.position) == expected.end())
      return Fail("the player's openings name a card dealt to another seat");
    const auto salt = Sized(o.salt, kSaltBytes);
    if (!salt) return Fail("an opening's salt is malformed");
    const auto leaf = HexBytes::Decode(proof.leaves[positions[static_cast<std::size_t>(o.position)]]);
    if (DeckCommitment::Leaf(*salt, o.card) != *leaf)
      return Fail("the player's own card is not the committed card at its place");
    // A card opened to everyone is the same card here, and no other place holds it.
    for (const auto& shown : proof.openings) {
      // Place and card must either both match or both differ. If the player opens place 4 as card
      // 10, a public opening of place 4 as card 11 fails, and so does one of place 7 as card 10.
      if ((shown.position == o.position) != (shown.card == o.card))
        return Fail("the player's openings contradict the cards shown to the table");
    }
    opened.push_back(o.position);
    cards.push_back(o.card);
  }
  std::sort(opened.begin(), opened.end());
  // Comparing whole lists catches a missing or repeated place, which the membership test above
  // lets through. Only opened is sorted, so this needs PositionsOf to return ascending positions.
  if (opened != expected) return Fail("the player's openings are not exactly his three cards");
  std::sort(cards.begin(), cards.end());
  // cards is already sorted, so equal cards are neighbours.
  if (std::adjacent_find(cards.begin(), cards.end()) != cards.end())
    return Fail("the player's openings repeat a card");
  if (!seen.empty()) {
    std::vector<CardIndex> shown = seen;
    std::sort(shown.begin(), shown.end());
    if (shown != cards) return Fail("the cards the player was shown are not his committed ones");
  }
  return {true, ""};
}

}  // namespace protocol::fairness
