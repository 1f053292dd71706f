#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "server/store/ChipMovements.h"
#include "server/store/StoreContext.h"
#include "server/store/StoreRecords.h"

namespace server::store {

class ContestStore;
class HandHistory;

// The chips tables hold: buy-ins and cash-outs, the hands that move them between players, and their
// return when a restart left no table to hold them.
class StakeStore {
 public:
  StakeStore(StoreContext& context, ChipMovements& movements, ContestStore& contests, HandHistory& history);

  Outcome BuyIn(AccountId id, const std::string& tableKey, std::int64_t amount);
  Outcome CashOut(AccountId id, const std::string& tableKey, std::int64_t amount);
  std::int64_t StakeOf(AccountId id, const std::string& tableKey);
  std::vector<Stake> Stakes();
  std::vector<Stake> StakesAt(const std::string& tableKey);
  std::vector<StakeAfterHand> StakesAfterHands(AccountId id);
  Outcome SettleHand(const HandResult& hand, const HandHistoryEntry* history);
  int ReturnAllStakes();
  std::int64_t TakeLastGameDiff(AccountId id);

 private:
  StoreContext& context_;
  SqliteDatabase& db_;
  std::mutex& mutex_;
  ChipMovements& movements_;
  ContestStore& contests_;
  HandHistory& history_;
};

}  // namespace server::store
