/*
 * Owns one SQLite connection and a cache of prepared statements keyed by their SQL text. Acquire
 * lends a statement and Release takes it back; the cached flag that Acquire sets must come back
 * with it, since it decides between resetting and finalizing.
 */
#include "server/store/SqliteDatabase.h"

#include <sqlite3.h>

#include <string>

namespace server::store {

SqliteDatabase::~SqliteDatabase() {
  Close();
}

bool SqliteDatabase::Open(const std::filesystem::path& file, bool readOnly, std::string& error) {
  Close();
  const int flags = readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  if (sqlite3_open_v2(file.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    // SQLite usually hands out a connection even when opening fails, so the message is read from
    // it before Close frees it.
    error = db_ ? sqlite3_errmsg(db_) : "out of memory";
    Close();
    return false;
  }
  sqlite3_extended_result_codes(db_, 1);
  // Another process (check-ledger beside a running server) may hold the write lock for a moment.
  sqlite3_busy_timeout(db_, 5000);
  return true;
}

void SqliteDatabase::Close() {
  // Statements are finalized first, because sqlite3_close_v2 keeps a connection alive while any of
  // its statements remain.
  for (auto& [sql, cached] : statements_)
    sqlite3_finalize(cached.stmt);
  statements_.clear();
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

sqlite3_stmt* SqliteDatabase::Acquire(std::string_view sql, bool& cached) {
  auto found = statements_.find(std::string(sql));
  if (found != statements_.end() && !found->second.inUse) {
    found->second.inUse = true;
    cached = true;
    return found->second.stmt;
  }
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) {
    cached = false;
    return nullptr;
  }
  // Only the first statement for a text enters the cache. A second one, needed while that is in
  // use, stays outside it.
  cached = found == statements_.end();
  if (cached) statements_.emplace(std::string(sql), Cached{stmt, true});
  return stmt;
}

void SqliteDatabase::Release(sqlite3_stmt* stmt, bool cached) {
  if (!stmt) return;
  if (!cached) {
    sqlite3_finalize(stmt);
    return;
  }
  // The reset ends a half-read query, which could otherwise keep a read transaction open. It
  // leaves bound values in place, so they are cleared separately.
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  for (auto& [sql, entry] : statements_) {
    if (entry.stmt == stmt) {
      entry.inUse = false;
      return;
    }
  }
}

bool SqliteDatabase::Execute(std::string_view sql) {
  // sqlite3_exec needs a terminating zero, which a string_view does not promise.
  const std::string text(sql);
  return sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::string SqliteDatabase::LastError() const {
  return db_ ? sqlite3_errmsg(db_) : "database closed";
}

std::int64_t SqliteDatabase::LastInsertId() const {
  return sqlite3_last_insert_rowid(db_);
}

int SqliteDatabase::Changes() const {
  return sqlite3_changes(db_);
}

}  // namespace server::store
