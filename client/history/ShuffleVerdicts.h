#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "client/core/Singleton.h"
#include "client/history/WitnessFile.h"
#include "protocol/fairness/ProofCheck.h"

// What this device witnessed of each hand's shuffle at the table (the commitment before the deal, its own
// contribution, the cards it saw) and how the hand's proof and the player's own openings fared. It is
// kept per player in the preferences folder (WitnessFile), so the history panel marks a hand "verified"
// in a later run too, but only when its proof checks against what this device saw itself.
class ShuffleVerdicts final : public Singleton<ShuffleVerdicts> {
 public:
  enum class Mark { Verified, Unwitnessed, Failed };

  using Key = std::pair<std::string, std::int64_t>;  // table name, hand id

  // The card text of a "cards" variable ("SPADES ACE,HEARTS CARD_10") as card numbers; none when a code
  // names no card.
  static std::vector<protocol::fairness::CardIndex> CardNumbers(const std::string& text);

  // The player whose hands these are: when it changes, his kept hands are read from his file in
  // `folder`, and from then on every change is written there (Flush). An empty folder keeps them for the
  // run alone. A damaged or foreign file is logged and left out.
  void UseProfile(const std::filesystem::path& folder, const std::string& user);
  // The same for the player signed in now, in the engine's preferences folder; nothing before a login.
  void UseSignedInProfile();
  // Writes the kept hands when anything changed since the last write.
  void Flush();

  protocol::fairness::ProofWitness& WitnessFor(const std::string& table, std::int64_t hand);
  const protocol::fairness::ProofWitness* FindWitness(const std::string& table, std::int64_t hand) const;
  void SetVerdict(const std::string& table, std::int64_t hand, protocol::fairness::ProofVerdict verdict);
  std::optional<protocol::fairness::ProofVerdict> VerdictOf(const std::string& table,
                                                            std::int64_t hand) const;
  // How the openings of the player's own cards checked.
  void SetOwnVerdict(const std::string& table, std::int64_t hand, protocol::fairness::ProofVerdict verdict);
  std::optional<protocol::fairness::ProofVerdict> OwnVerdictOf(const std::string& table,
                                                               std::int64_t hand) const;

  // A proof read from the history, checked against this device's witness of the hand when it has one:
  // Verified needs a witnessed commitment; a proof that checks without one is Unwitnessed. Own openings
  // that failed their check mark the hand Failed.
  Mark Judge(const std::string& table, const protocol::fairness::ShuffleProof& proof,
             const std::map<int, std::vector<protocol::fairness::CardIndex>>& shown,
             std::string* reason = nullptr) const;

 private:
  struct Kept {
    WitnessedHand hand;
    std::uint64_t order = 0;  // when it was first noted: the lowest goes first
  };
  Kept& Entry(const std::string& table, std::int64_t hand);
  const Kept* Find(const std::string& table, std::int64_t hand) const;

  std::map<Key, Kept> hands_;
  std::uint64_t nextOrder_ = 0;
  std::filesystem::path file_;
  std::filesystem::path preferences_;  // the preferences file the signed-in player's folder came from
  std::string user_;
  bool dirty_ = false;
};
