#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "server/store/StoreRecords.h"
#include "server/table/SeatHolding.h"
#include "server/table/TableEvent.h"

namespace server::store {
class Store;
}

namespace server::lobby {

// Books one table's chips in the store: the stake a person brings when he sits down, every hand the
// engine settles (HandSettlement) and the chips a leaving player takes along (SeatReleased). Players the
// ledger was not told about are bots, whose lines go to the bots' source. Use it from one thread at a
// time, in the order the engine hands its events out: a table room calls it on the store worker, so
// that its store transactions never hold a network thread, and Book(HandSettlement) is where every
// finished hand of a table is booked.
//
// A player's stake at the table is what he holds there plus what he paid into a hand that has not been
// settled yet; the second part stays in the stake, for that hand's settlement, when he leaves during it.
// So a player who comes back before it settles plays with the stake less what that hand holds.
class TableLedger {
 public:
  // A seat the table and the store see differently: `tableView` is what the table shows for the
  // account (chips and what an unsettled hand holds), `stake` what the store holds.
  struct Disagreement {
    store::AccountId account = 0;
    std::int64_t tableView = 0;
    std::int64_t stake = 0;
  };

  // maxBuyIn 0 brings the player's whole free balance to the table.
  TableLedger(store::Store& store, std::string tableKey, std::int64_t maxBuyIn = 0);
  // The name the hand history shows for the table (its key until set).
  void SetTableName(std::string name) { tableName_ = std::move(name); }

  const std::string& TableKey() const { return tableKey_; }

  // Moves the player's chips onto the table; returns what the engine's Join should get as his chips (his
  // stake less what an unsettled hand holds of it), or none with the reason (no account, no chips).
  std::optional<std::int64_t> SitDown(UserId tableUser, const std::string& accountName, std::string& reason);
  // The engine refused the Join after SitDown: the stake goes back but for what an unsettled hand holds.
  void Unseat(UserId tableUser);
  // Books an engine event; false (logged) when the store refused it. contestOf gives the contest each
  // player's result counts for (the lobby's ContestFor), read when the hand is reported.
  bool Book(const HandSettlement& hand, const std::function<std::int64_t(UserId)>& contestOf = {});
  bool Book(const SeatReleased& released);

  std::optional<store::AccountId> AccountOf(UserId tableUser) const;
  // Compares the table's view of every seat (Table::Holdings) with the store's stakes at this table,
  // both ways: a stake no seat accounts for is a disagreement too.
  std::vector<Disagreement> Audit(const std::vector<SeatHolding>& seats) const;

 private:
  std::int64_t InPot(store::AccountId account) const;

  store::Store& store_;
  const std::string tableKey_;
  const std::int64_t maxBuyIn_;
  std::string tableName_;
  // Kept after a player leaves: the hand he left still names him when it settles.
  std::map<UserId, store::AccountId> accounts_;
  // What players who left during the hand under way left in its pot, until that hand settles.
  std::map<store::AccountId, std::int64_t> inPot_;
};

}  // namespace server::lobby
