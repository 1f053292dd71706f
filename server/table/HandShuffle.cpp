/*
 * Carries one hand's shuffle from commitment to proof, in a fixed order of calls: Commit, then any
 * Contribute calls, then Mix, then OpeningsOf and Proof. The committed deck stays unchanged in
 * `deck_`; Mix only computes positions into it, which is what lets the openings point back to the
 * commitment. The next Commit replaces this state, so a hand's proof must be taken before it.
 */
#include "server/table/HandShuffle.h"

#include <utility>

#include "server/table/Deck.h"
#include "server/table/SodiumRandom.h"

namespace server {

namespace fair = protocol::fairness;

// The ace of hearts is 2 * 13 + 12 = 38, and CardOf turns 38 back into suit 2 and rank 12.
fair::CardIndex HandShuffle::IndexOf(const Card& card) {
  return static_cast<fair::CardIndex>(static_cast<int>(card.suit) * kRankCount + static_cast<int>(card.rank));
}

Card HandShuffle::CardOf(fair::CardIndex index) {
  return Card{static_cast<Suit>(index / kRankCount), static_cast<Rank>(index % kRankCount)};
}

std::string HandShuffle::Commit(RandomSource& random) {
  // The deck comes from the table's source as before, so a seeded table deals what it always dealt; the
  // secret only hides it and never changes a deal.
  Deck deck;
  deck.Shuffle(random);
  for (std::size_t i = 0; i < deck_.size(); ++i)
    deck_[i] = IndexOf(deck.Cards()[i]);
  secret_.assign(fair::kSecretBytes, 0);
  SodiumRandom::Fill(secret_.data(), secret_.size());
  // The leaves depend on the deck and the secret, and the root on the leaves, so this order must
  // be kept.
  leaves_ = fair::DeckCommitment::Leaves(deck_, secret_);
  commitment_ = fair::DeckCommitment::Root(leaves_);
  contributions_.clear();
  dealt_.clear();
  dealer_ = -1;
  committed_ = true;
  mixed_ = false;
  return fair::HexBytes::Encode(commitment_);
}

std::optional<std::string> HandShuffle::Contribute(int slot, std::string_view hex) {
  if (!committed_ || mixed_) return "The cards are already dealt.";
  const auto bytes = fair::HexBytes::Decode(hex);
  if (!bytes || bytes->size() < fair::kMinContributionBytes || bytes->size() > fair::kMaxContributionBytes)
    return "A shuffle contribution is 8 to 32 bytes in hex.";
  // emplace leaves an existing entry alone, so a seat's first contribution stands when a second is
  // refused.
  if (!contributions_.emplace(slot, *bytes).second) return "You have already added to this shuffle.";
  return std::nullopt;
}

std::array<Card, kDeckSize> HandShuffle::Mix(int dealer, std::vector<int> dealt) {
  // The positions follow from the commitment and the contributions alone, with no new randomness
  // at the deal.
  positions_ = fair::MixShuffle::Positions(commitment_, contributions_);
  const auto order = fair::MixShuffle::Apply(deck_, positions_);
  std::array<Card, kDeckSize> out;
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = CardOf(order[i]);
  dealer_ = dealer;
  dealt_ = std::move(dealt);
  mixed_ = true;
  return out;
}

// The result carries the secret and the whole deck, so it exposes cards outside `shownSlots` too
// and must not be given out while the hand is being played.
fair::ShuffleProof HandShuffle::Proof(std::int64_t hand, const std::vector<int>& shownSlots) const {
  fair::ShuffleProof proof;
  proof.hand = hand;
  proof.commitment = fair::HexBytes::Encode(commitment_);
  for (const auto& leaf : leaves_)
    proof.leaves.push_back(fair::HexBytes::Encode(leaf));
  for (const auto& [slot, bytes] : contributions_)
    proof.contributions[slot] = fair::HexBytes::Encode(bytes);
  proof.dealer = dealer_;
  proof.dealt = dealt_;
  for (const int slot : shownSlots) {
    // The loop binds directly to a member of the returned temporary, which keeps it alive, so its
    // openings can be moved out.
    for (auto& opening : OpeningsOf(hand, slot).openings)
      proof.openings.push_back(std::move(opening));
  }
  proof.secret = fair::HexBytes::Encode(secret_);
  proof.deck.assign(deck_.begin(), deck_.end());
  return proof;
}

fair::SeatOpenings HandShuffle::OpeningsOf(std::int64_t hand, int slot) const {
  fair::SeatOpenings out;
  out.hand = hand;
  out.seat = slot;
  for (const int k : fair::ShuffleProof::PositionsOf(dealt_, slot)) {
    // `k` is the place in the deal and `at` the place in the committed deck. If positions_[4] is
    // 17, the opening names place 4 but takes the card and the salt of place 17.
    const int at = positions_[static_cast<std::size_t>(k)];
    out.openings.push_back({k, deck_[static_cast<std::size_t>(at)],
                            fair::HexBytes::Encode(fair::DeckCommitment::Salt(secret_, at))});
  }
  return out;
}

}  // namespace server
