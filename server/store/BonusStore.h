#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "server/store/ChipMovements.h"
#include "server/store/StoreContext.h"
#include "server/store/StoreRecords.h"

namespace server::store {

// Chips the house gives away: the daily bonus and the reward for watched videos.
class BonusStore {
 public:
  BonusStore(StoreContext& context, ChipMovements& movements);

  DailyBonusResult ClaimDailyBonus(AccountId id, const std::vector<std::int64_t>& schedule,
                                   std::int64_t offsetSeconds);
  VideoResult Video(AccountId id, std::int64_t localDay, int maxPerDay, std::int64_t reward, bool seen);

 private:
  StoreContext& context_;
  SqliteDatabase& db_;
  std::mutex& mutex_;
  ChipMovements& movements_;
};

}  // namespace server::store
