#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "client/core/Singleton.h"
#include "protocol/fairness/ProofCheck.h"

// What this client witnessed of each hand's shuffle at the table (the commitment before the deal, its own
// contribution, the cards it saw) and how the hand's proof fared, for the whole run: the history panel
// marks a hand "verified" only when its proof checked against what this client saw itself.
class ShuffleVerdicts final : public Singleton<ShuffleVerdicts> {
 public:
  enum class Mark { Verified, Unwitnessed, Failed };

  using Key = std::pair<std::string, std::int64_t>;  // table name, hand id

  // The card text of a "cards" variable ("SPADES ACE,HEARTS CARD_10") as card numbers; none when a code
  // names no card.
  static std::vector<protocol::fairness::CardIndex> CardNumbers(const std::string& text);

  protocol::fairness::ProofWitness& WitnessFor(const std::string& table, std::int64_t hand);
  const protocol::fairness::ProofWitness* FindWitness(const std::string& table, std::int64_t hand) const;
  void SetVerdict(const std::string& table, std::int64_t hand, protocol::fairness::ProofVerdict verdict);
  std::optional<protocol::fairness::ProofVerdict> VerdictOf(const std::string& table,
                                                            std::int64_t hand) const;

  // A proof read from the history, checked against this client's witness of the hand when it has one:
  // Verified needs a witnessed commitment; a proof that checks without one is Unwitnessed.
  Mark Judge(const std::string& table, const protocol::fairness::ShuffleProof& proof,
             const std::map<int, std::vector<protocol::fairness::CardIndex>>& shown,
             std::string* reason = nullptr) const;

 private:
  std::map<Key, protocol::fairness::ProofWitness> witnesses_;
  std::map<Key, protocol::fairness::ProofVerdict> verdicts_;
};
