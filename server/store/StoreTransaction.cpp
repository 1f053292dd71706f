/*
 * Ties a SQLite transaction to an object's lifetime, so a caller that returns early undoes its
 * changes without further code.
 */
#include "server/store/StoreTransaction.h"

#include <spdlog/spdlog.h>

#include "server/store/SqliteDatabase.h"

namespace server::store {

StoreTransaction::StoreTransaction(SqliteDatabase& db) : db_(db) {
  ok_ = db_.Execute("BEGIN IMMEDIATE");
  if (!ok_) spdlog::error("store: cannot begin a transaction: {}", db_.LastError());
}

StoreTransaction::~StoreTransaction() {
  if (ok_ && !done_) db_.Execute("ROLLBACK");
}

bool StoreTransaction::Commit() {
  // Set before COMMIT runs, so a failed commit is rolled back once here and not again by the
  // destructor.
  done_ = true;
  if (db_.Execute("COMMIT")) return true;
  spdlog::error("store: commit failed: {}", db_.LastError());
  db_.Execute("ROLLBACK");
  return false;
}

}  // namespace server::store
