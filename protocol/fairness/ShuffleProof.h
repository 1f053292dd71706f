#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/fairness/DeckCommitment.h"

namespace protocol::fairness {

// What the server reveals about a hand's shuffle after its result, as JSON text: the commitment and its
// leaves, the contributions by seat, who was dealt in which order, and the openings of the cards that
// were shown. The store's copy also holds the hand's secret and its whole committed deck; a player's copy
// (Public) never does, so it reveals no card that was not shown.
struct ShuffleProof {
  struct Opening {
    int position = 0;  // in dealing order
    CardIndex card = 0;
    std::string salt;  // hex
  };

  static constexpr int kVersion = 1;
  static constexpr int kCardsPerSeat = 3;

  std::int64_t hand = 0;
  std::string commitment;                    // hex
  std::vector<std::string> leaves;           // hex, 52 in deck order
  std::map<int, std::string> contributions;  // hex by seat
  int dealer = -1;
  std::vector<int> dealt;  // seats in dealing order, starting after the dealer
  std::vector<Opening> openings;
  // The store's copy only:
  std::string secret;           // hex
  std::vector<CardIndex> deck;  // the committed deck

  ShuffleProof Public() const;
  // The dealing positions of a seat's cards (none for a seat that was not dealt).
  std::vector<int> PositionsOf(int seat) const { return PositionsOf(dealt, seat); }
  static std::vector<int> PositionsOf(const std::vector<int>& dealt, int seat);

  std::string ToJson() const;
  // None with the reason when the text is not a proof of this version.
  static std::optional<ShuffleProof> FromJson(std::string_view text, std::string& error);
};

}  // namespace protocol::fairness
