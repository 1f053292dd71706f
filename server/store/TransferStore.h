#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "server/store/ChipMovements.h"
#include "server/store/StoreContext.h"
#include "server/store/StoreRecords.h"

namespace server::store {

// Chips sent from one player to another: held from the sender until the receiver accepts or rejects,
// or the sender cancels.
class TransferStore {
 public:
  TransferStore(StoreContext& context, ChipMovements& movements);

  Outcome RequestTransfer(AccountId sender, AccountId receiver, std::int64_t amount);
  Outcome AnswerTransfer(AccountId actor, TransferId transfer, TransferAnswer answer);
  std::vector<PendingTransfer> PendingTransfersOf(AccountId id);
  std::optional<PendingTransfer> FindTransfer(TransferId id);

  // Gives a pending transfer's chips back to its sender and closes it with `status`, as one step of the
  // caller's movement; the caller holds the lock and a transaction.
  bool UndoLocked(std::int64_t movement, TransferId transfer, const char* status);

 private:
  StoreContext& context_;
  SqliteDatabase& db_;
  std::mutex& mutex_;
  ChipMovements& movements_;
};

}  // namespace server::store
