#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "server/store/StoreRecords.h"
#include "server/table/TableEvent.h"

namespace server::store {
class Store;
}

namespace server::lobby {

// Books one table's chips in the store: the stake a person brings when he sits down, every hand the
// engine settles (HandSettlement) and the chips a leaving player takes along (SeatReleased). Players the
// ledger was not told about are bots, whose lines go to the bots' source. Use it where the table is
// driven (its strand), in the order the engine hands its events out.
class TableLedger {
 public:
  // maxBuyIn 0 brings the player's whole free balance to the table.
  TableLedger(store::Store& store, std::string tableKey, std::int64_t maxBuyIn = 0);

  const std::string& TableKey() const { return tableKey_; }

  // Moves the player's chips onto the table; returns what the engine's Join should get as his chips, or
  // none with the reason (no account, no chips).
  std::optional<std::int64_t> SitDown(UserId tableUser, const std::string& accountName, std::string& reason);
  // The engine refused the Join after SitDown: the whole stake goes back.
  void Unseat(UserId tableUser);
  // Books an engine event; false (logged) when the store refused it. contestOf gives the contest each
  // player's result counts for (the lobby's ContestFor), read when the hand is reported.
  bool Book(const HandSettlement& hand, const std::function<std::int64_t(UserId)>& contestOf = {});
  bool Book(const SeatReleased& released);

  std::optional<store::AccountId> AccountOf(UserId tableUser) const;

 private:
  store::Store& store_;
  const std::string tableKey_;
  const std::int64_t maxBuyIn_;
  // Kept after a player leaves: the hand he left still names him when it settles.
  std::map<UserId, store::AccountId> accounts_;
};

}  // namespace server::lobby
