/*
 * Turns the server's card text into Card values. GetCards splits a list at the commas, and GetCard
 * splits each piece into suit and rank, matches both names and copies the card with its picture
 * from `cards`.
 */
#include "client/table/Cards.h"

#include "platform/engine/Log.h"

namespace {

std::string_view Trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!s.empty() && blank(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && blank(s.back()))
    s.remove_suffix(1);
  return s;
}

}  // namespace

std::optional<CardSuitEnum> CardSuitNamed(std::string_view name) {
// The lists in Card.h generate these comparisons, so a name added there is recognised here and in
// the name functions below without further change.
#define TP_X(member, value) \
  if (name == #member) return CardSuitEnum::member;
  TP_CARD_SUITS(TP_X)
#undef TP_X
  return std::nullopt;
}

std::optional<CardRankEnum> CardRankNamed(std::string_view name) {
#define TP_X(member, value) \
  if (name == #member) return CardRankEnum::member;
  TP_CARD_RANKS(TP_X)
#undef TP_X
  return std::nullopt;
}

std::string_view CardSuitName(CardSuitEnum suit) {
  switch (suit) {
#define TP_X(member, value)  \
  case CardSuitEnum::member: \
    return #member;
    TP_CARD_SUITS(TP_X)
#undef TP_X
  }
  // Reached only by a value that is no enumerator, such as one cast from an int.
  return "";
}

std::string_view CardRankName(CardRankEnum rank) {
  switch (rank) {
#define TP_X(member, value)  \
  case CardRankEnum::member: \
    return #member;
    TP_CARD_RANKS(TP_X)
#undef TP_X
  }
  return "";
}

std::vector<Card> Cards::GetCards(std::string_view cardsString) const {
  std::vector<Card> out;
  GetCards(cardsString, out);
  return out;
}

void Cards::GetCards(std::string_view cardsString, std::vector<Card>& out) const {
  out.clear();
  if (cardsString.empty()) return;
  std::size_t start = 0;
  // Gives one card per piece, so positions match the text even when a piece is bad; a trailing
  // comma adds an empty card. In "SPADES ACE,HEARTS CARD_10" the comma is at 10, so the second
  // piece starts at 11 and runs to the end.
  for (;;) {
    const std::size_t comma = cardsString.find(',', start);
    out.push_back(
        GetCard(cardsString.substr(start, comma == std::string_view::npos ? comma : comma - start)));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
}

Card Cards::GetCard(std::string_view stringCard) const {
  const std::string_view code = Trim(stringCard);
  const std::size_t space = code.find(' ');
  // Without a blank, substr takes the whole code as the suit and the rank stays empty, which ends
  // in the error below.
  const std::string_view suitName = Trim(code.substr(0, space));
  const std::string_view rankName =
      space == std::string_view::npos ? std::string_view() : code.substr(space + 1);
  const auto suit = CardSuitNamed(suitName);
  // A second blank would make a third piece: such a code names no card.
  const auto rank =
      rankName.find(' ') == std::string_view::npos ? CardRankNamed(Trim(rankName)) : std::nullopt;
  if (!suit || !rank) {
    engine::Log::Error("\"{}\" is not a card", code);
    return Card{};
  }
  for (const Card& card : cards) {
    if (card.cardSuit == *suit && card.cardRank == *rank) return card;
  }
  // A valid code that `cards` lacks gives the empty card without a log line. Its suit and rank
  // read as CLUBS and CARD_2, so only the missing image tells it from that real card.
  return Card{};
}
