/*
 * Writes chip changes as double-entry steps: Begin opens a movement, then ChangeBalance,
 * ChangeStake and Source each add a row through Ledger. Nothing here checks that a movement's rows
 * sum to zero; the caller must pass matching deltas, such as +50 for a balance and -50 for a
 * source. The steps open no transaction of their own, so after a false return the caller must not
 * commit.
 */
#include "server/store/ChipMovements.h"

#include "server/store/SqliteStatement.h"

namespace server::store {

ChipMovements::ChipMovements(StoreContext& context) : context_(context), db_(context.db) {}

bool ChipSource::IsNamed(const std::string& name) {
  for (const char* known :
       {kNewAccountGrant, kDailyBonus, kVideoReward, kContestPrize, kTableRake, kDealerTip, kBots}) {
    if (name == known) return true;
  }
  return false;
}

std::int64_t ChipMovements::Begin(const char* kind, const std::string& reference) {
  SqliteStatement insert(db_, "INSERT INTO movements(kind, reference, created_at) VALUES(?1, ?2, ?3)");
  if (!insert.Bind(kind).Bind(reference).Bind(context_.Now()).Run()) return 0;
  return db_.LastInsertId();
}

bool ChipMovements::Ledger(std::int64_t movement, std::optional<AccountId> account, const char* holder,
                           const std::string& ref, std::int64_t delta) {
  // A movement that Begin could not write has id 0; failing here tells the caller to give up a
  // change that would have no record.
  if (movement == 0) return false;
  if (delta == 0) return true;
  SqliteStatement insert(
      db_,
      "INSERT INTO ledger(movement_id, account_id, holder, holder_ref, delta) VALUES(?1, ?2, ?3, ?4, ?5)");
  return insert.Bind(movement).Bind(account).Bind(holder).Bind(ref).Bind(delta).Run();
}

bool ChipMovements::ChangeBalance(std::int64_t movement, AccountId id, std::int64_t delta) {
  if (delta == 0) return true;
  // The limits are part of the UPDATE, so check and write are one step: a balance of 100 with a
  // delta of -150 matches no row and returns false.
  SqliteStatement update(db_,
                         "UPDATE accounts SET balance = balance + ?1 WHERE id = ?2 AND deleted_at IS NULL "
                         "AND balance + ?1 >= 0 AND balance + ?1 <= ?3");
  if (!update.Bind(delta).Bind(id).Bind(kMaxChips).Run() || db_.Changes() != 1) return false;
  return Ledger(movement, id, "balance", "", delta);
}

bool ChipMovements::ChangeStake(std::int64_t movement, AccountId id, const std::string& tableKey,
                                std::int64_t delta, bool countsForSession) {
  if (delta == 0) return true;
  const std::int64_t session = countsForSession ? delta : 0;
  SqliteStatement update(
      db_,
      "UPDATE stakes SET amount = amount + ?1, session_diff = session_diff + ?2 "
      "WHERE account_id = ?3 AND table_key = ?4 AND amount + ?1 >= 0 AND amount + ?1 <= ?5");
  if (!update.Bind(delta).Bind(session).Bind(id).Bind(tableKey).Bind(kMaxChips).Run()) return false;
  // No changed row means there is no stake yet or the result is out of range. Only an addition may
  // open a stake.
  if (db_.Changes() != 1) {
    if (delta < 0) return false;
    SqliteStatement insert(
        db_, "INSERT INTO stakes(account_id, table_key, amount, session_diff) VALUES(?1, ?2, ?3, ?4)");
    if (!insert.Bind(id).Bind(tableKey).Bind(delta).Bind(session).Run()) return false;
  }
  // An emptied stake ends the visit: its result is what the lobby reports as the last game.
  SqliteStatement ended(db_,
                        "UPDATE accounts SET last_game_diff = (SELECT session_diff FROM stakes WHERE "
                        "account_id = ?1 AND table_key = ?2) WHERE id = ?1 AND EXISTS (SELECT 1 FROM stakes "
                        "WHERE account_id = ?1 AND table_key = ?2 AND amount = 0)");
  // Must follow the copy above, which needs the row's session_diff. Buying in for 500 uncounted,
  // winning 200 counted and leaving with 700 uncounted empties the stake and leaves 200 as the
  // last result.
  SqliteStatement drop(db_, "DELETE FROM stakes WHERE account_id = ?1 AND table_key = ?2 AND amount = 0");
  if (!ended.Bind(id).Bind(tableKey).Run() || !drop.Bind(id).Bind(tableKey).Run()) return false;
  return Ledger(movement, id, "table", tableKey, delta);
}

// A source keeps no running total, so no limit is checked.
bool ChipMovements::Source(std::int64_t movement, const char* source, std::int64_t delta) {
  return Ledger(movement, std::nullopt, "source", source, delta);
}

}  // namespace server::store
