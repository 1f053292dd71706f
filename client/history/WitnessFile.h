#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/fairness/ProofCheck.h"

// One hand's shuffle as this device saw it at the table: the commitment before the deal, its own
// contribution and the cards shown to everyone (the witness), how the hand's proof checked when it came,
// and how the openings of the player's own cards checked.
struct WitnessedHand {
  std::string table;
  std::int64_t hand = 0;
  protocol::fairness::ProofWitness witness;
  std::optional<protocol::fairness::ProofVerdict> verdict;
  std::optional<protocol::fairness::ProofVerdict> ownVerdict;
};

// The witnessed hands of one player on this device, kept between runs in a small JSON file in the
// preferences folder, one file per player:
//   {"v": 1, "user": name, "hands": [{"table", "hand", "commit"?, "mine"?: {"seat", "value"},
//    "shown": {seat: [card numbers]}, "verdict"?: {"ok", "reason"}, "own"?: {"ok", "reason"}}, ...]}
// oldest first. A write goes to a file of this process's own and replaces the old one in one rename, so
// a crash or a second client never leaves half a file.
class WitnessFile {
 public:
  // Hands kept: the newest go in, the oldest go first.
  static constexpr std::size_t kKeptHands = 300;
  // A file beyond this is damage, not a witness.
  static constexpr std::size_t kMaxFileBytes = 1024 * 1024;

  // "<folder>/shuffle-witness-<user>.json", the user name reduced to letters, digits, '-' and '_'.
  static std::filesystem::path PathFor(const std::filesystem::path& folder, const std::string& user);

  // The hands of `user`, oldest first; none, with the reason, when the text is damaged or is another
  // player's file.
  static std::optional<std::vector<WitnessedHand>> Parse(std::string_view text, const std::string& user,
                                                         std::string& error);
  static std::string Write(const std::vector<WitnessedHand>& hands, const std::string& user);

  // No file: no hands and no error. A damaged or foreign file: no hands and the reason.
  static std::vector<WitnessedHand> Load(const std::filesystem::path& file, const std::string& user,
                                         std::string& error);
  static bool Save(const std::filesystem::path& file, const std::string& user,
                   const std::vector<WitnessedHand>& hands, std::string& error);
};
