#pragma once

#include <cstdint>
#include <mutex>

#include "server/store/ChipMovements.h"
#include "server/store/StoreContext.h"
#include "server/store/StoreRecords.h"

namespace server::store {

// Tips to the dealer, paid from the player's balance to the house.
class TipStore {
 public:
  TipStore(StoreContext& context, ChipMovements& movements);

  Outcome Tip(AccountId id, std::int64_t amount);

 private:
  SqliteDatabase& db_;
  std::mutex& mutex_;
  ChipMovements& movements_;
};

}  // namespace server::store
