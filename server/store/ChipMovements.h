#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "server/store/StoreContext.h"
#include "server/store/StoreRecords.h"

namespace server::store {

// An amount a player may move: more than zero and no more than any holder may hold.
inline bool ValidAmount(std::int64_t amount) {
  return amount > 0 && amount <= kMaxChips;
}

// The steps every change of chips is made of, inside the caller's transaction and with the store's lock
// held: a movement, then its ledger rows, each with the holder it changes (a balance, a stake at a table,
// a source). A step that would take a holder below zero or above kMaxChips fails and changes nothing.
class ChipMovements {
 public:
  explicit ChipMovements(StoreContext& context);

  // The id of a new movement, or 0 when it could not be written (every later step then fails).
  std::int64_t Begin(const char* kind, const std::string& reference);
  bool Ledger(std::int64_t movement, std::optional<AccountId> account, const char* holder,
              const std::string& ref, std::int64_t delta);
  bool ChangeBalance(std::int64_t movement, AccountId id, std::int64_t delta);
  // The stake of a player at a table; countsForSession adds the change to the visit's result.
  bool ChangeStake(std::int64_t movement, AccountId id, const std::string& tableKey, std::int64_t delta,
                   bool countsForSession);
  bool Source(std::int64_t movement, const char* source, std::int64_t delta);

 private:
  StoreContext& context_;
  SqliteDatabase& db_;
};

}  // namespace server::store
