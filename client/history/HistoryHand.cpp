/*
 * Turns the JSON text of a history answer into hand records and tells whether a slot is among a
 * hand's winners. Text that does not parse is caught by a type test on the whole, while a single
 * bad hand is caught by exceptions inside the loop.
 */
#include "client/history/HistoryHand.h"

#include <algorithm>
#include <nlohmann/json.hpp>

using json = nlohmann::json;

bool HistoryHand::Won(int slot) const {
  return std::find(winners.begin(), winners.end(), slot) != winners.end();
}

std::vector<HistoryHand> HistoryHand::ReadAll(const std::string& value, std::string& error) {
  std::vector<HistoryHand> out;
  const json hands = json::parse(value, nullptr, false);
  if (!hands.is_array()) {
    error = "the history is not a list";
    return out;
  }
  for (const json& h : hands) {
    // error can be set although hands are returned: if the second of three lacks "seats", the
    // first and third still come back.
    try {
      HistoryHand hand;
      hand.id = h.at("id").get<std::int64_t>();
      hand.table = h.at("table").get<std::string>();
      hand.hand = h.at("hand").get<std::int64_t>();
      hand.at = h.at("at").get<std::int64_t>();
      // An absent optional field takes its default, but one that is present with the wrong type
      // throws and drops the hand.
      hand.boot = h.value("boot", std::int64_t{0});
      hand.pot = h.value("pot", std::int64_t{0});
      hand.winners = h.value("winners", std::vector<int>{});
      hand.proof = h.value("proof", std::string());
      for (const json& s : h.at("seats")) {
        hand.seats.push_back({s.at("slot").get<int>(), s.value("name", std::string()),
                              s.value("paid", std::int64_t{0}), s.value("won", std::int64_t{0}),
                              s.value("packed", false), s.value("you", false),
                              s.value("cards", std::string())});
      }
      out.push_back(std::move(hand));
    } catch (const std::exception&) {
      error = "a hand of the history lacks a field or holds one of the wrong type";
    }
  }
  return out;
}
