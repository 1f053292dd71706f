#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/fairness/MixShuffle.h"
#include "protocol/fairness/SeatOpenings.h"
#include "protocol/fairness/ShuffleProof.h"
#include "server/table/Card.h"
#include "server/table/RandomSource.h"

namespace server {

// One hand's verifiable shuffle at the table. Before the deal the table commits to a deck shuffled from
// its random source (Commit); the seated players may each add a contribution until the deal; the deal
// mixes them in (Mix); after the result the proof reveals what lets every player check the deal.
class HandShuffle {
 public:
  // A new deck and a new secret for the next hand; the commitment in hex. Contributions start afresh.
  std::string Commit(RandomSource& random);
  // A committed deck waits for its deal.
  bool Committed() const { return committed_ && !mixed_; }
  // A seat's contribution, in hex; the reason when it is refused (malformed, a second one, no deck yet).
  std::optional<std::string> Contribute(int slot, std::string_view hex);
  // The deal's order: the committed deck in the positions the contributions give. Ends the hand's
  // contributions.
  std::array<Card, kDeckSize> Mix(int dealer, std::vector<int> dealt);
  // The proof of the hand dealt last, opening the cards of `shownSlots`; with the secret and the deck.
  protocol::fairness::ShuffleProof Proof(std::int64_t hand, const std::vector<int>& shownSlots) const;
  // The openings of the cards dealt to `slot` in the hand dealt last, for that seat's player alone.
  protocol::fairness::SeatOpenings OpeningsOf(std::int64_t hand, int slot) const;

  static protocol::fairness::CardIndex IndexOf(const Card& card);
  static Card CardOf(protocol::fairness::CardIndex index);

 private:
  bool committed_ = false;
  bool mixed_ = false;
  protocol::fairness::Bytes secret_;
  protocol::fairness::DeckOrder deck_{};
  std::array<protocol::fairness::Bytes, protocol::fairness::kDeckCards> leaves_;
  protocol::fairness::Bytes commitment_;
  protocol::fairness::Contributions contributions_;
  std::array<std::uint8_t, protocol::fairness::kDeckCards> positions_{};
  int dealer_ = -1;
  std::vector<int> dealt_;
};

}  // namespace server
