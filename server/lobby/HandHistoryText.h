#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "server/store/StoreRecords.h"
#include "server/table/HandRecord.h"

namespace server::lobby {

// A hand's history record as the store keeps it (JSON text) and as a player receives it.
class HandHistoryText {
 public:
  // The record with each seat's account (0 for a bot); the proof whole, its secret and deck included.
  static std::string Record(const HandRecord& hand,
                            const std::function<store::AccountId(std::int64_t)>& accountOf);
  // What a player may see of a stored hand: no account numbers (his own seat says "you"), and the proof
  // without the hand's secret and deck, so that no card is there that was not shown at the result. Null
  // when the stored record cannot be read.
  static nlohmann::json ForPlayer(const store::HandHistoryEntry& entry, store::AccountId viewer);
};

}  // namespace server::lobby
