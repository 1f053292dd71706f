#pragma once

#include <array>
#include <compare>
#include <optional>
#include <string_view>
#include <vector>

#include "server/table/Card.h"

namespace server {

// Categories from low to high, so that a larger value is a better hand.
enum class HandCategory : int { HighCard = 0, Pair, Colour, Sequence, PureSequence, Trail };

std::string_view HandCategoryName(HandCategory category);

// What a three-card hand is worth: its category, then the ranks that break ties within it, most
// significant first. Suits are not part of it, so equal values are equal hands.
struct HandValue {
  HandCategory category = HandCategory::HighCard;
  std::array<int, 3> tieBreak{};

  friend auto operator<=>(const HandValue&, const HandValue&) = default;

  // Exactly three different cards, or nothing. With aceTwoThreeHighest the run A-2-3 beats A-K-Q.
  static std::optional<HandValue> Of(const std::vector<Card>& cards, bool aceTwoThreeHighest = false);
};

}  // namespace server
