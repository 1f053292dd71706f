/*
 * Grades a three-card hand by sorting its ranks and testing the categories from best to worst,
 * returning at the first match. The order of the tests matters: a run in one suit would otherwise
 * be graded as a colour. The result compares by category first and then by `tieBreak` from left to
 * right, so ranks matter only between hands of the same category.
 */
#include "server/table/HandValue.h"

#include <algorithm>
#include <functional>

namespace server {
namespace {

// Run keys: an ordinary run counts by its top rank (2..11 for 4-3-2..K-Q-J); A-2-3 sits just above
// K-Q-J and A-K-Q above it, unless the table lifts A-2-3 over A-K-Q.
constexpr int kRunAceTwoThree = 12;
constexpr int kRunAceKingQueen = 13;
constexpr int kRunAceTwoThreeHighest = 14;

}  // namespace

std::string_view HandCategoryName(HandCategory category) {
  switch (category) {
    case HandCategory::Trail:
      return "trail";
    case HandCategory::PureSequence:
      return "pure sequence";
    case HandCategory::Sequence:
      return "sequence";
    case HandCategory::Colour:
      return "colour";
    case HandCategory::Pair:
      return "pair";
    case HandCategory::HighCard:
      return "high card";
  }
  return "unknown";
}

std::optional<HandValue> HandValue::Of(const std::vector<Card>& cards, bool aceTwoThreeHighest) {
  if (cards.size() != 3) return std::nullopt;
  if (cards[0] == cards[1] || cards[0] == cards[2] || cards[1] == cards[2]) return std::nullopt;

  std::array<int, 3> r = {static_cast<int>(cards[0].rank), static_cast<int>(cards[1].rank),
                          static_cast<int>(cards[2].rank)};
  // With the ranks falling, equal and consecutive cards are neighbours, and the array can serve as
  // a tie-break with the highest rank first.
  std::sort(r.begin(), r.end(), std::greater<>());
  const bool oneSuit = cards[0].suit == cards[1].suit && cards[1].suit == cards[2].suit;
  constexpr int kAce = static_cast<int>(Rank::Ace);
  constexpr int kThree = static_cast<int>(Rank::Three);
  constexpr int kTwo = static_cast<int>(Rank::Two);

  HandValue value;
  if (r[0] == r[1] && r[1] == r[2]) {
    value.category = HandCategory::Trail;
    value.tieBreak = {r[0], 0, 0};
    return value;
  }

  int run = -1;
  // K-Q-J sorts to 11, 10, 9 and gets key 11. An ace-high run would get 12, the key of A-2-3, so
  // it has a key of its own. A-2-3 sorts to 12, 1, 0 and fails this test, hence the separate
  // branch.
  if (r[0] == r[1] + 1 && r[1] == r[2] + 1) {
    run = r[0] == kAce ? kRunAceKingQueen : r[0];
  } else if (r[0] == kAce && r[1] == kThree && r[2] == kTwo) {
    run = aceTwoThreeHighest ? kRunAceTwoThreeHighest : kRunAceTwoThree;
  }
  if (run >= 0) {
    value.category = oneSuit ? HandCategory::PureSequence : HandCategory::Sequence;
    value.tieBreak = {run, 0, 0};
    return value;
  }
  if (oneSuit) {
    value.category = HandCategory::Colour;
    // All three ranks count, so two colours with the same top card are decided by the second and
    // then the third.
    value.tieBreak = r;
    return value;
  }
  if (r[0] == r[1] || r[1] == r[2]) {
    value.category = HandCategory::Pair;
    const int pair = r[1];  // the middle of three sorted ranks is always in the pair
    // K-K-5 sorts to 11, 11, 3 and gives {11, 3, 0}; 9-5-5 sorts to 7, 3, 3 and gives {3, 7, 0},
    // so the pair outweighs a higher odd card.
    const int odd = r[0] == r[1] ? r[2] : r[0];
    value.tieBreak = {pair, odd, 0};
    return value;
  }
  value.category = HandCategory::HighCard;
  value.tieBreak = r;
  return value;
}

}  // namespace server
