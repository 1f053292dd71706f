#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "protocol/fairness/SeatOpenings.h"
#include "protocol/fairness/ShuffleProof.h"

namespace netlib {
class Room;
}

// The table's side of the verifiable shuffle. It watches the room: when a deck is committed to during
// the countdown it notes the commitment and, when this player is seated and there is time before the
// deal, sends a random contribution of its own; it notes the hands a showdown shows; when the proof comes
// after the result it checks it against all of that, and checks the openings of this player's own cards
// (sent to him alone) against the proof and the cards he was shown; it keeps the verdicts for the history
// panel and raises a warning when a check fails.
class ShuffleCheck final : public engine::Component {
 public:
  // Seconds of countdown a contribution needs left, so that it reaches the server before the deal.
  static constexpr int kContributionLead = 2;
  static constexpr std::size_t kContributionBytes = 16;

  // Whether this player adds a contribution; off, the deal is the committed deck as the table shuffled it
  // (tests that replay a seeded table's deals turn it off).
  bool contribute = true;

  void Update() override;

  // The warning shown (and logged) when a hand's proof fails.
  static void Warn(std::int64_t hand, const std::string& reason);

 private:
  void OnCommit(const std::string& table, const std::string& text, int countdown, int mySlot);
  void OnProof(const std::string& table, const std::string& text);
  void NoteShown(const std::string& table, std::int64_t hand, const netlib::Room& room);
  // Checks the player's own openings once the proof of their hand is here.
  void CheckOwn();

  std::string lastCommit_;
  std::string lastProof_;
  std::string lastOpenings_;
  // The last proof read, with its table, and own openings waiting for their hand's proof, with the
  // player's seat and the cards the table showed him when they came.
  std::string proofTable_;
  std::optional<protocol::fairness::ShuffleProof> proof_;
  struct Own {
    std::string table;
    protocol::fairness::SeatOpenings openings;
    int slot = -1;
    std::vector<protocol::fairness::CardIndex> seen;
  };
  std::optional<Own> own_;
  std::int64_t shownNoted_ = 0;  // the hand whose showdown is noted
};
