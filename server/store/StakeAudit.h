#pragma once

#include <mutex>
#include <vector>

#include "server/store/StoreContext.h"
#include "server/store/StoreRecords.h"

namespace server::store {

// What the audit of the tables against the stakes found at the last shutdown.
class StakeAudit {
 public:
  explicit StakeAudit(StoreContext& context);

  // Replaces the last audit's findings (none: all agreed).
  bool Record(const std::vector<StakeDisagreement>& found);
  // The findings kept, by table and account; the caller holds the lock.
  std::vector<StakeDisagreement> FindingsLocked();

 private:
  StoreContext& context_;
  SqliteDatabase& db_;
  std::mutex& mutex_;
};

}  // namespace server::store
