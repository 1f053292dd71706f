/*
 * Stores the disagreements of one audit in the stake_audit table and reads them back for the
 * ledger check. Record takes the mutex itself, while FindingsLocked relies on its caller holding
 * it.
 */
#include "server/store/StakeAudit.h"

#include "server/store/SqliteStatement.h"
#include "server/store/StoreTransaction.h"

namespace server::store {

StakeAudit::StakeAudit(StoreContext& context) : context_(context), db_(context.db), mutex_(context.mutex) {}

bool StakeAudit::Record(const std::vector<StakeDisagreement>& found) {
  std::lock_guard lock(mutex_);
  StoreTransaction txn(db_);
  // The old rows are deleted even when found is empty, so an empty table after a commit means that
  // audit had no disagreements.
  if (!txn.Ok() || !db_.Execute("DELETE FROM stake_audit")) return false;
  // The time is read once, so the rows of one audit share the same checked_at.
  const std::int64_t now = context_.Now();
  for (const auto& d : found) {
    SqliteStatement insert(db_,
                           "INSERT INTO stake_audit(account_id, table_key, table_view, stake, checked_at) "
                           "VALUES(?1, ?2, ?3, ?4, ?5)");
    if (!insert.Bind(d.account).Bind(d.tableKey).Bind(d.tableView).Bind(d.stake).Bind(now).Run())
      return false;
  }
  return txn.Commit();
}

std::vector<StakeDisagreement> StakeAudit::FindingsLocked() {
  std::vector<StakeDisagreement> out;
  SqliteStatement query(
      db_, "SELECT account_id, table_key, table_view, stake FROM stake_audit ORDER BY table_key, account_id");
  while (query.Step())
    out.push_back({query.Int(0), query.Text(1), query.Int(2), query.Int(3)});
  return out;
}

}  // namespace server::store
