#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "server/table/CardText.h"
#include "server/table/Table.h"
#include "server/table/TableEvent.h"

namespace server::testing {

// Makes the table's Fisher-Yates shuffle produce a chosen deck: the given cards on top, in that order,
// the rest after them. Each call to Uniform picks the position of the card that the shuffle places
// next (it fills the deck from the bottom), so the top cards are the last placed.
class RiggedRandom final : public RandomSource {
 public:
  void SetTop(const std::vector<Card>& top) {
    wanted_ = top;
    for (int s = 0; s < kSuitCount; ++s) {
      for (int r = 0; r < kRankCount; ++r) {
        const Card c{static_cast<Suit>(s), static_cast<Rank>(r)};
        if (std::find(top.begin(), top.end(), c) == top.end()) wanted_.push_back(c);
      }
    }
    deck_.clear();
    for (int s = 0; s < kSuitCount; ++s) {
      for (int r = 0; r < kRankCount; ++r)
        deck_.push_back(Card{static_cast<Suit>(s), static_cast<Rank>(r)});
    }
    step_ = kDeckSize - 1;
  }

  std::uint32_t Uniform(std::uint32_t bound) override {
    if (wanted_.empty()) return bound - 1;  // no swaps: the deck stays in suit order
    const int i = step_--;
    const auto at = std::find(deck_.begin(), deck_.begin() + i + 1, wanted_[static_cast<std::size_t>(i)]);
    const auto j = static_cast<std::uint32_t>(at - deck_.begin());
    std::swap(deck_[static_cast<std::size_t>(i)], deck_[j]);
    if (step_ == 0) wanted_.clear();
    return j;
  }

 private:
  std::vector<Card> wanted_;
  std::vector<Card> deck_;
  int step_ = 0;
};

inline std::vector<Card> Hand(const std::string& text) {
  return CardText::Parse(text).cards;
}

// The deck top for hands given in dealing order (the first hand goes to the player after the dealer).
inline std::vector<Card> DealOrder(const std::vector<std::string>& hands) {
  std::vector<Card> top;
  for (int round = 0; round < Table::kCardsPerHand; ++round) {
    for (const auto& h : hands)
      top.push_back(Hand(h)[static_cast<std::size_t>(round)]);
  }
  return top;
}

inline const TableValue* Value(const std::vector<TableVariable>& vars, const std::string& name) {
  for (const auto& v : vars) {
    if (v.name == name) return &v.value;
  }
  return nullptr;
}

inline std::vector<const TableResponse*> Responses(const std::vector<TableEvent>& events,
                                                   const std::string& cmd) {
  std::vector<const TableResponse*> out;
  for (const auto& e : events) {
    if (const auto* r = std::get_if<TableResponse>(&e); r && r->cmd == cmd) out.push_back(r);
  }
  return out;
}

inline std::vector<std::string> GameStates(const std::vector<TableEvent>& events) {
  std::vector<std::string> out;
  for (const auto* r : Responses(events, "notification")) {
    if (const auto* s = Value(r->params, "game-state")) out.push_back(std::get<std::string>(*s));
  }
  return out;
}

// The last value a user variable was given for everyone in these events.
inline std::optional<TableValue> LastPublic(const std::vector<TableEvent>& events, UserId user,
                                            const std::string& name) {
  std::optional<TableValue> out;
  for (const auto& e : events) {
    if (const auto* u = std::get_if<UserVariablesChange>(&e); u && u->user == user && u->audience.everyone) {
      if (const auto* v = Value(u->variables, name)) out = *v;
    }
  }
  return out;
}

// The settlements among these events.
inline std::vector<const HandSettlement*> Settlements(const std::vector<TableEvent>& events) {
  std::vector<const HandSettlement*> out;
  for (const auto& e : events) {
    if (const auto* s = std::get_if<HandSettlement>(&e)) out.push_back(s);
  }
  return out;
}

// Where these events first tell anyone how a hand ended (a hand's cards, a winner, what he won, the
// "Result" state); events.size() when they never do.
inline std::size_t FirstResultEvent(const std::vector<TableEvent>& events) {
  const auto tells = [](const std::vector<TableVariable>& vars) {
    for (const auto& v : vars) {
      if (v.name == "winner" && v.value == TableValue{true}) return true;
      if (v.name == "lastWinningAmount" && v.value != TableValue{0.0}) return true;
      if (v.name == "cards" && v.value != TableValue{std::string()}) return true;
      if ((v.name == "gameState" || v.name == "game-state") && v.value == TableValue{std::string("Result")})
        return true;
    }
    return false;
  };
  for (std::size_t i = 0; i < events.size(); ++i) {
    const auto& e = events[i];
    if (const auto* u = std::get_if<UserVariablesChange>(&e); u && tells(u->variables)) return i;
    if (const auto* r = std::get_if<RoomVariablesChange>(&e); r && tells(r->variables)) return i;
    if (const auto* n = std::get_if<TableResponse>(&e); n && tells(n->params)) return i;
  }
  return events.size();
}

// A table of `n` players with ids 1..n in slots 0..n-1, run up to the first turn of the first hand.
// Player 1 deals, so player 2 acts first.
struct TableHarness {
  explicit TableHarness(TableSettings s = Quick()) : settings(s) {}

  static TableSettings Quick() {
    TableSettings s;
    s.boot = 100;
    s.maxBet = 800;
    s.potLimit = 100000;
    s.countdownSeconds = 2;
    s.bootSeconds = 1;
    s.dealSeconds = 1;
    s.resultSeconds = 1;
    s.turnSeconds = 30;
    return s;
  }

  void Seat(int n, std::int64_t chips = 10000) {
    for (int i = 1; i <= n; ++i)
      table.Join({i, "Player " + std::to_string(i), "http://avatars/" + std::to_string(i), chips});
  }

  // Ticks until the table is running (or `limit` ticks pass).
  void RunToState(GameState state, int limit = 100) {
    for (int i = 0; i < limit && table.State() != state; ++i)
      table.Tick();
  }

  void Deal(const std::vector<std::string>& handsInDealOrder, int players) {
    random.SetTop(DealOrder(handsInDealOrder));
    Seat(players);
    RunToState(GameState::Running);
  }

  TableSettings settings;
  RiggedRandom random;
  Table table{settings, random};
};

}  // namespace server::testing

namespace server::testing {

// Every published name is a known one with its documented wire type; returns the first mismatch.
inline std::string SchemaViolation(const std::vector<TableEvent>& events);

}  // namespace server::testing

#include "server/table/TableSchema.h"

namespace server::testing {

inline std::string SchemaViolation(const std::vector<TableEvent>& events) {
  auto check = [](const std::vector<TableVariable>& vars, auto lookup, const char* what) -> std::string {
    for (const auto& v : vars) {
      const auto type = lookup(v.name);
      if (!type) return std::string(what) + " \"" + std::string(v.name) + "\" is not documented";
      if (*type != TypeOf(v.value)) {
        return std::string(what) + " \"" + std::string(v.name) + "\" is " + WireTypeName(TypeOf(v.value)) +
               ", documented " + WireTypeName(*type);
      }
    }
    return "";
  };
  for (const auto& e : events) {
    std::string why;
    if (const auto* r = std::get_if<RoomVariablesChange>(&e)) {
      why = check(r->variables, TableSchema::RoomVariable, "room variable");
    } else if (const auto* u = std::get_if<UserVariablesChange>(&e)) {
      why = check(u->variables, TableSchema::UserVariable, "user variable");
    } else if (const auto* n = std::get_if<TableResponse>(&e)) {
      if (n->cmd == "notification") {
        why = check(n->params, TableSchema::NotificationKey, "notification key");
      } else if (n->cmd == "error") {
        if (n->params.size() != 1 || n->params[0].name != "message" ||
            TypeOf(n->params[0].value) != WireType::String || n->audience.everyone) {
          why = "an error must carry only a string \"message\" to its sender";
        }
      } else {
        why = "unknown response " + n->cmd;
      }
    }
    if (!why.empty()) return why;
  }
  return "";
}

}  // namespace server::testing
