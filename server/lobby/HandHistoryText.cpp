/*
 * Turns a finished hand into JSON text for storage and turns stored text back into the view one
 * player gets. Record writes everything, account numbers and the full proof included. ForPlayer
 * copies named fields only, so a field added to Record stays hidden until it is added there too.
 */
#include "server/lobby/HandHistoryText.h"

#include <nlohmann/json.hpp>

namespace server::lobby {

using json = nlohmann::json;

std::string HandHistoryText::Record(const HandRecord& hand,
                                    const std::function<store::AccountId(std::int64_t)>& accountOf) {
  // An explicit array, since a default json value is null and a hand without seats would be stored
  // as null rather than [].
  json seats = json::array();
  for (const auto& s : hand.seats) {
    seats.push_back({{"slot", s.slot},
                     {"account", accountOf ? accountOf(s.user) : 0},
                     {"name", s.name},
                     {"paid", s.paid},
                     {"won", s.won},
                     {"packed", s.packed},
                     {"cards", s.shown}});
  }
  json actions = json::array();
  for (const auto& a : hand.actions)
    actions.push_back({{"slot", a.slot}, {"action", a.action}, {"amount", a.amount}});
  // A proof that does not parse is stored as null, and ForPlayer then sends an empty text for it.
  json proof = json::parse(hand.proof, nullptr, false);
  if (proof.is_discarded()) proof = nullptr;
  const json record = {{"boot", hand.boot},
                       {"pot", hand.pot},
                       {"dealer", hand.dealer},
                       {"seats", std::move(seats)},
                       {"actions", std::move(actions)},
                       {"winners", hand.winners},
                       {"proof", std::move(proof)}};
  // The default dump throws on invalid UTF-8, for example in a name; replace writes a substitute
  // character so the hand is still recorded.
  return record.dump(-1, ' ', false, json::error_handler_t::replace);
}

json HandHistoryText::ForPlayer(const store::HandHistoryEntry& entry, store::AccountId viewer) {
  json record = json::parse(entry.record, nullptr, false);
  if (record.is_discarded() || !record.is_object()) return nullptr;
  json out = {{"id", entry.id}, {"table", entry.tableName}, {"hand", entry.handId}, {"at", entry.finishedAt}};
  for (const char* key : {"boot", "pot", "dealer", "actions", "winners"}) {
    if (const auto found = record.find(key); found != record.end()) out[key] = *found;
  }
  json seats = json::array();
  if (const auto found = record.find("seats"); found != record.end() && found->is_array()) {
    for (const auto& s : *found) {
      if (!s.is_object()) continue;
      json seat = {{"slot", s.value("slot", 0)},         {"name", s.value("name", "")},
                   {"paid", s.value("paid", 0)},         {"won", s.value("won", 0)},
                   {"packed", s.value("packed", false)}, {"cards", s.value("cards", "")}};
      // Account 0 marks a bot and is also the default for a missing account, so a viewer of 0 must
      // not match or such seats would all say "you".
      if (viewer != 0 && s.value("account", store::AccountId{0}) == viewer) seat["you"] = true;
      seats.push_back(std::move(seat));
    }
  }
  out["seats"] = std::move(seats);
  if (const auto found = record.find("proof"); found != record.end() && found->is_object()) {
    json proof = *found;
    // Erases from a copy, and only at the proof's top level. A secret placed deeper or under
    // another name would reach the player.
    proof.erase("secret");
    proof.erase("deck");
    // The proof goes out as JSON text inside a string, not as a nested object, so its type is the
    // same as that of the empty text below.
    out["proof"] = proof.dump(-1, ' ', false, json::error_handler_t::replace);
  } else {
    out["proof"] = "";
  }
  return out;
}

}  // namespace server::lobby
