#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/fairness/ShuffleProof.h"

namespace protocol::fairness {

// The openings of one seat's own cards, which only that seat's player receives after the result: with
// them he checks his three cards against the commitment even when they were never shown to the table.
// As JSON text: {"v": 1, "hand": id, "seat": n, "open": [{pos, card, salt}, ...]}.
struct SeatOpenings {
  static constexpr int kVersion = 1;

  std::int64_t hand = 0;
  int seat = -1;
  std::vector<ShuffleProof::Opening> openings;

  std::string ToJson() const;
  // None with the reason when the text is not a seat's openings of this version.
  static std::optional<SeatOpenings> FromJson(std::string_view text, std::string& error);
};

}  // namespace protocol::fairness
