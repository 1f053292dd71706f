/*
 * Turns one live account row, with its stake and pending-transfer sums, into an Account. Both
 * loaders append their condition to the shared column list, bind the key and let ReadAccount take
 * the first row. ReadAccount reads by position, so the column list and its indices must change
 * together.
 */
#include "server/store/AccountRows.h"

#include <string>

#include "server/store/SqliteStatement.h"

namespace server::store {

namespace {

// Columns of an Account, read by Load and LoadById; the stake and held sums keep the record whole.
constexpr const char* kAccountColumns =
    "SELECT a.id, a.name, a.display_name, a.balance, a.linked, a.pin_hash IS NOT NULL, "
    "(SELECT COALESCE(SUM(amount), 0) FROM stakes WHERE account_id = a.id), "
    "(SELECT COALESCE(SUM(amount), 0) FROM transfers WHERE sender_id = a.id AND status = 'pending') "
    "FROM accounts a WHERE a.deleted_at IS NULL AND ";

std::optional<Account> ReadAccount(SqliteStatement& query) {
  if (!query.Step()) return std::nullopt;
  Account a;
  a.id = query.Int(0);
  a.name = query.Text(1);
  a.displayName = query.Text(2);
  a.balance = query.Int(3);
  a.linked = query.Int(4) != 0;
  a.hasPin = query.Int(5) != 0;
  a.atTables = query.Int(6);
  a.held = query.Int(7);
  return a;
}

}  // namespace

std::optional<Account> AccountRows::Load(SqliteDatabase& db, std::string_view where, std::string_view key) {
  // The condition follows an AND, so one with a top-level OR needs parentheses to keep the
  // deleted_at filter in force.
  SqliteStatement query(db, std::string(kAccountColumns) + std::string(where));
  query.Bind(key);
  return ReadAccount(query);
}

std::optional<Account> AccountRows::LoadById(SqliteDatabase& db, AccountId id) {
  SqliteStatement query(db, std::string(kAccountColumns) + "a.id = ?1");
  query.Bind(id);
  return ReadAccount(query);
}

}  // namespace server::store
