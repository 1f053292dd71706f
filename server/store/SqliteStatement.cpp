/*
 * Holds one prepared statement from construction to destruction and carries it through binding,
 * stepping and reading columns. The first failure is logged and remembered, and later binds and
 * steps then do nothing, so callers can chain calls and test only the end result.
 */
#include "server/store/SqliteStatement.h"

#include <spdlog/spdlog.h>
#include <sqlite3.h>

#include "server/store/SqliteDatabase.h"

namespace server::store {

SqliteStatement::SqliteStatement(SqliteDatabase& db, std::string_view sql) : db_(db) {
  stmt_ = db.Acquire(sql, cached_);
  if (!stmt_) Fail("prepare");
}

SqliteStatement::~SqliteStatement() {
  db_.Release(stmt_, cached_);
}

void SqliteStatement::Fail(const char* what) {
  if (!failed_) spdlog::error("store: SQL {} failed: {}", what, db_.LastError());
  failed_ = true;
}

SqliteStatement& SqliteStatement::Bind(std::int64_t value) {
  // next_ starts at 1 because SQLite numbers its parameters from 1.
  if (!failed_ && sqlite3_bind_int64(stmt_, next_++, value) != SQLITE_OK) Fail("bind");
  return *this;
}

SqliteStatement& SqliteStatement::Bind(std::string_view value) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string may be gone before Step.
  if (!failed_ && sqlite3_bind_text(stmt_, next_++, value.data(), static_cast<int>(value.size()),
                                    SQLITE_TRANSIENT) != SQLITE_OK) {
    Fail("bind");
  }
  return *this;
}

SqliteStatement& SqliteStatement::BindNull() {
  if (!failed_ && sqlite3_bind_null(stmt_, next_++) != SQLITE_OK) Fail("bind");
  return *this;
}

bool SqliteStatement::Step() {
  // Stepping a finished statement would start it again from the first row, so done_ keeps it
  // ended.
  if (failed_ || done_) return false;
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  done_ = true;
  if (rc != SQLITE_DONE) Fail("step");
  return false;
}

bool SqliteStatement::Run() {
  Step();
  // Step returns false both on completion and on failure; failed_ tells them apart.
  return !failed_;
}

std::int64_t SqliteStatement::Int(int column) const {
  return sqlite3_column_int64(stmt_, column);
}

std::string SqliteStatement::Text(int column) const {
  const auto* text = sqlite3_column_text(stmt_, column);
  // NULL and empty text both come back as an empty string, so ask IsNull where the difference
  // matters.
  if (!text) return {};
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

bool SqliteStatement::IsNull(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

}  // namespace server::store
