#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/store/StoreContext.h"
#include "server/store/StoreRecords.h"

namespace server::store {

class SqliteStatement;

// The finished hands, newest first: a player's, a table's, one by its number.
class HandHistory {
 public:
  explicit HandHistory(StoreContext& context);

  // Inside the settlement's transaction; the caller holds the lock. False when the row could not be written.
  bool InsertLocked(const HandHistoryEntry& entry);
  std::vector<HandHistoryEntry> OfAccount(AccountId account, int limit);
  // A table by its key or its name.
  std::vector<HandHistoryEntry> OfTable(const std::string& table, int limit);
  std::vector<HandHistoryEntry> Latest(int limit);
  std::optional<HandHistoryEntry> Find(std::int64_t id);

 private:
  // The rows of `from` (its parameters bound by `bind`), newest first, at most `limit`.
  std::vector<HandHistoryEntry> ReadLocked(const char* from, int parameters,
                                           const std::function<void(SqliteStatement&)>& bind, int limit);

  StoreContext& context_;
  SqliteDatabase& db_;
  std::mutex& mutex_;
};

}  // namespace server::store
