#pragma once

#include <cstdint>
#include <iosfwd>
#include <mutex>

#include "server/store/StoreContext.h"

namespace server::store {

class StakeAudit;

// The proof of the ledger: every holder equals the sum of its rows, every movement sums to zero, only
// named sources create or destroy chips, and the last shutdown's stake audit found nothing.
class LedgerProof {
 public:
  LedgerProof(StoreContext& context, StakeAudit& audit);

  bool CheckLedger(std::ostream& out);
  std::int64_t ChipsInCirculation();

 private:
  std::int64_t CirculationLocked();

  SqliteDatabase& db_;
  std::mutex& mutex_;
  StakeAudit& audit_;
};

}  // namespace server::store
