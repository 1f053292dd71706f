#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "protocol/fairness/SeatOpenings.h"
#include "protocol/fairness/ShuffleProof.h"

namespace protocol::fairness {

// What a player knows of a hand from the table itself, independently of the proof.
struct ProofWitness {
  // The commitment the room showed before the deal.
  std::optional<std::string> commitment;
  // The player's seat and the contribution he sent (hex), when he sent one in time.
  std::optional<std::pair<int, std::string>> contribution;
  // Cards the player saw, by seat: his own and those shown at the result.
  std::map<int, std::vector<CardIndex>> cards;
};

struct ProofVerdict {
  bool ok = false;
  std::string reason;  // why not, in words for the log
};

// Checks a revealed shuffle. Check uses only the public part and what the player witnessed; CheckFull
// (support tools) also rebuilds every leaf from the secret and the committed deck.
class ProofCheck {
 public:
  static ProofVerdict Check(const ShuffleProof& proof, const ProofWitness& witness);
  static ProofVerdict CheckFull(const ShuffleProof& proof);
  // A player's own openings against the hand's public proof (checked whole first): exactly his seat's
  // dealing positions, each the committed card at its place, none contradicting the proof's openings, and
  // the same cards as `seen` (the cards the table showed him; empty when it showed him none).
  static ProofVerdict CheckSeat(const ShuffleProof& proof, const SeatOpenings& own,
                                const std::vector<CardIndex>& seen);
};

}  // namespace protocol::fairness
