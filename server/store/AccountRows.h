#pragma once

#include <optional>
#include <string_view>

#include "server/store/StoreRecords.h"

namespace server::store {

class SqliteDatabase;

// Reads a live account with its stake and held sums, for the parts of the store that hold the lock.
class AccountRows {
 public:
  // `where` is fixed SQL naming ?1 for key, e.g. "a.name = ?1".
  static std::optional<Account> Load(SqliteDatabase& db, std::string_view where, std::string_view key);
  static std::optional<Account> LoadById(SqliteDatabase& db, AccountId id);
};

}  // namespace server::store
