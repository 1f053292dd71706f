/*
 * Takes a tip from a player's balance and books the same amount to the dealer-tip source, under
 * one movement and in one transaction.
 */
#include "server/store/TipStore.h"

#include "server/store/StoreTransaction.h"

namespace server::store {

TipStore::TipStore(StoreContext& context, ChipMovements& movements)
    : db_(context.db), mutex_(context.mutex), movements_(movements) {}

Outcome TipStore::Tip(AccountId id, std::int64_t amount) {
  if (!ValidAmount(amount)) return Outcome::Refused("A tip must be more than zero.");
  std::lock_guard lock(mutex_);
  StoreTransaction txn(db_);
  if (!txn.Ok()) return Outcome::Refused("The store is busy; try again.");
  const auto movement = movements_.Begin("tip", std::to_string(id));
  // Returning here destroys txn before lock, so the rollback finishes while the mutex is still
  // held.
  if (!movements_.ChangeBalance(movement, id, -amount))
    return Outcome::Refused("Not enough chips for a tip of " + std::to_string(amount) + ".");
  if (!movements_.Source(movement, ChipSource::kDealerTip, amount) || !txn.Commit())
    return Outcome::Refused("The tip could not be given.");
  return Outcome::Ok();
}

}  // namespace server::store
