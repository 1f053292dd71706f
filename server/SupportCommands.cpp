#include "server/SupportCommands.h"

#include <optional>
#include <ostream>

#include "server/table/CardText.h"
#include "server/table/HandValue.h"

namespace server {
namespace {

constexpr int kUsageError = 2;

struct Arguments {
  std::vector<std::string> hands;
  bool aceTwoThreeHighest = false;
};

Arguments Split(const std::vector<std::string>& args) {
  Arguments out;
  for (const auto& arg : args) {
    if (arg == "--a23-high") {
      out.aceTwoThreeHighest = true;
    } else {
      out.hands.push_back(arg);
    }
  }
  return out;
}

struct RankedHand {
  std::vector<Card> cards;
  HandValue value;
};

std::optional<RankedHand> Read(const std::string& text, bool aceTwoThreeHighest, std::ostream& err) {
  auto parsed = CardText::Parse(text);
  if (!parsed.ok()) {
    err << "cannot read hand \"" << text << "\": " << parsed.error << "\n";
    return std::nullopt;
  }
  auto value = HandValue::Of(parsed.cards, aceTwoThreeHighest);
  if (!value) {
    err << "cannot rank hand \"" << text << "\": a hand is exactly three different cards\n";
    return std::nullopt;
  }
  return RankedHand{parsed.cards, *value};
}

void Print(const RankedHand& hand, std::ostream& out) {
  out << HandCategoryName(hand.value.category) << ": " << CardText::Format(hand.cards) << "\n";
}

}  // namespace

int SupportCommands::Rank(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const auto a = Split(args);
  if (a.hands.size() != 1) {
    err << "usage: rank [--a23-high] HAND   e.g. rank \"SPADES ACE,HEARTS KING,CLUBS QUEEN\"\n";
    return kUsageError;
  }
  const auto hand = Read(a.hands[0], a.aceTwoThreeHighest, err);
  if (!hand) return kUsageError;
  Print(*hand, out);
  return 0;
}

int SupportCommands::Compare(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const auto a = Split(args);
  if (a.hands.size() != 2) {
    err << "usage: compare [--a23-high] HAND HAND\n";
    return kUsageError;
  }
  const auto first = Read(a.hands[0], a.aceTwoThreeHighest, err);
  const auto second = Read(a.hands[1], a.aceTwoThreeHighest, err);
  if (!first || !second) return kUsageError;
  Print(*first, out);
  Print(*second, out);
  if (first->value > second->value) {
    out << "first\n";
  } else if (second->value > first->value) {
    out << "second\n";
  } else {
    out << "equal\n";
  }
  return 0;
}

}  // namespace server
