/*
 * Decides which bet panel button an automated player presses, from its cards and the number of
 * players still in the hand. Parse turns the card text into three cards; PairOrBetter judges them
 * for Choose, and Describe prints them in short form. Text that does not parse counts as a weak
 * hand and is described unchanged.
 */
#include "client/automation/HandPolicy.h"

#include <algorithm>

#include "client/table_ui/BetPanelHandler.h"
#include "platform/engine/Button.h"
#include "platform/engine/Object.h"

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ')
    s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ')
    s.remove_suffix(1);
  return s;
}

}  // namespace

std::optional<HandPolicy::Hand> HandPolicy::Parse(std::string_view cards) {
  Hand hand;
  for (std::size_t i = 0; i < hand.size(); ++i) {
    const std::size_t comma = cards.find(',');
    // The first two cards need a comma after them and the third must have none, so two or four
    // cards, or empty text, give no hand.
    if ((comma == std::string_view::npos) != (i + 1 == hand.size())) return std::nullopt;
    const std::string_view code = Trim(cards.substr(0, comma));
    cards = comma == std::string_view::npos ? std::string_view() : cards.substr(comma + 1);
    // The suit name comes before the first space and the rank name is everything after it.
    const std::size_t space = code.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    const auto suit = CardSuitNamed(code.substr(0, space));
    const auto rank = CardRankNamed(code.substr(space + 1));
    if (!suit || !rank) return std::nullopt;
    hand[i].cardSuit = *suit;
    hand[i].cardRank = *rank;
  }
  return hand;
}

bool HandPolicy::PairOrBetter(std::string_view cards) {
  const auto hand = Parse(cards);
  if (!hand) return false;
  std::array<int, 3> ranks{};
  for (std::size_t i = 0; i < ranks.size(); ++i)
    ranks[i] = static_cast<int>((*hand)[i].cardRank);
  // Sorting puts equal ranks side by side: 9, 4, 9 becomes 4, 9, 9, so comparing neighbours is
  // enough. Three of a kind passes the pair test as well.
  std::sort(ranks.begin(), ranks.end());
  const bool pair = ranks[0] == ranks[1] || ranks[1] == ranks[2];
  const bool colour =
      (*hand)[0].cardSuit == (*hand)[1].cardSuit && (*hand)[1].cardSuit == (*hand)[2].cardSuit;
  // The ace sorts highest, so A-2-3 arrives as 2, 3, A and fails the plain run test.
  const int ace = static_cast<int>(CardRankEnum::ACE);
  // A-2-3 runs as well as A-K-Q.
  const bool sequence = (ranks[1] == ranks[0] + 1 && ranks[2] == ranks[1] + 1) ||
                        (ranks[0] == static_cast<int>(CardRankEnum::CARD_2) &&
                         ranks[1] == static_cast<int>(CardRankEnum::CARD_3) && ranks[2] == ace);
  return pair || colour || sequence;
}

std::string HandPolicy::Describe(std::string_view cards) {
  const auto hand = Parse(cards);
  if (!hand) return std::string(cards);
  // Both tables are indexed by the enum values, so their order must follow the enums.
  static constexpr const char* kRanks[] = {"2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A"};
  static constexpr const char* kSuits[] = {"♣", "♦", "♥", "♠"};
  std::string out;
  for (const Card& card : *hand) {
    if (!out.empty()) out += ' ';
    out += kRanks[static_cast<int>(card.cardRank)];
    out += kSuits[static_cast<int>(card.cardSuit)];
  }
  return out;
}

bool HandPolicy::Usable(const engine::Button* button) {
  return button != nullptr && button->GetObject().ActiveInHierarchy() && button->Interactable();
}

engine::Button* HandPolicy::Choose(BetPanelHandler& panel, engine::Button& pack, std::string_view cards,
                                   int playersInHand) {
  // With two players left a usable show wins over the cards, even weak ones. The result is never
  // null: both panel buttons are checked first, and `pack` is a reference returned without a
  // usability check.
  if (playersInHand == 2 && Usable(panel.btnShow)) return panel.btnShow;
  if (PairOrBetter(cards) && Usable(panel.btnChaal)) return panel.btnChaal;
  return &pack;
}
