/*
 * Turns cards into text and back through two name tables. Format joins codes with bare commas, and
 * Parse splits at commas and gives each piece to ParseCard, so formatted cards read back in the
 * same order. Neither the number of cards nor repeated cards are checked here.
 */
#include "server/table/CardText.h"

#include <array>

namespace server {
namespace {

// Both tables must keep the order of their enumerations: the name functions index them by value,
// and ParseCard casts the index back.
constexpr std::array<std::string_view, kSuitCount> kSuitNames = {"CLUBS", "DIAMONDS", "HEARTS", "SPADES"};
constexpr std::array<std::string_view, kRankCount> kRankNames = {
    "CARD_2", "CARD_3",  "CARD_4", "CARD_5", "CARD_6", "CARD_7", "CARD_8",
    "CARD_9", "CARD_10", "JACK",   "QUEEN",  "KING",   "ACE"};

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The result is a view into the caller's text, so it must not outlive that text.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back()))
    s.remove_suffix(1);
  return s;
}

}  // namespace

std::string_view SuitName(Suit suit) {
  return kSuitNames.at(static_cast<std::size_t>(suit));
}
std::string_view RankName(Rank rank) {
  return kRankNames.at(static_cast<std::size_t>(rank));
}

std::string CardText::Format(const Card& card) {
  std::string out(SuitName(card.suit));
  out += ' ';
  out += RankName(card.rank);
  return out;
}

std::string CardText::Format(const std::vector<Card>& cards) {
  std::string out;
  for (std::size_t i = 0; i < cards.size(); ++i) {
    if (i != 0) out += ',';
    out += Format(cards[i]);
  }
  return out;
}

// `out` is meaningful only when this returns true: "HEARTS ACES" sets the suit before the unknown
// rank fails it.
bool CardText::ParseCard(std::string_view code, Card& out) {
  code = Trim(code);
  // The split is at the first blank, so a second one stays in front of the rank and keeps it from
  // matching.
  const auto blank = code.find(' ');
  if (blank == std::string_view::npos) return false;
  const std::string_view suit = code.substr(0, blank);
  const std::string_view rank = code.substr(blank + 1);
  bool haveSuit = false;
  bool haveRank = false;
  for (std::size_t i = 0; i < kSuitNames.size(); ++i) {
    if (kSuitNames[i] == suit) {
      out.suit = static_cast<Suit>(i);
      haveSuit = true;
    }
  }
  for (std::size_t i = 0; i < kRankNames.size(); ++i) {
    if (kRankNames[i] == rank) {
      out.rank = static_cast<Rank>(i);
      haveRank = true;
    }
  }
  return haveSuit && haveRank;
}

CardText::Parsed CardText::Parse(std::string_view text) {
  Parsed parsed;
  // Without this early return the loop would take the empty text as one bad code and report an
  // error.
  if (Trim(text).empty()) return parsed;
  std::size_t start = 0;
  while (true) {
    const auto comma = text.find(',', start);
    const std::string_view code =
        text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    Card card;
    // A trailing comma leaves an empty last piece, so "HEARTS ACE," is refused as a whole.
    if (!ParseCard(code, card)) {
      // Cards read before the bad code are dropped, so a failed result never holds part of a hand.
      parsed.cards.clear();
      parsed.error.append("\"")
          .append(Trim(code))
          .append(
              "\" is not a card: write a suit (CLUBS, DIAMONDS, HEARTS, SPADES), one blank and a rank "
              "(CARD_2 to CARD_10, JACK, QUEEN, KING, ACE)");
      return parsed;
    }
    parsed.cards.push_back(card);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return parsed;
}

}  // namespace server
