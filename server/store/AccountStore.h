#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "server/store/ChipMovements.h"
#include "server/store/StoreContext.h"
#include "server/store/StoreRecords.h"

namespace server::store {

class TransferStore;

// Accounts: created with the new-account grant on first sight, found by name or id, named, linked, and
// merged into another on deletion.
class AccountStore {
 public:
  AccountStore(StoreContext& context, ChipMovements& movements, TransferStore& transfers);

  std::optional<Account> EnsureAccount(const std::string& name);
  std::optional<Account> FindAccount(std::string_view name);
  std::optional<Account> FindAccount(AccountId id);
  std::optional<Account> FindReceiver(std::string_view typed);
  Outcome SetDisplayName(AccountId id, const std::string& displayName);
  void MarkLinked(AccountId id);
  Outcome DeleteAccount(AccountId target, AccountId heir);

 private:
  StoreContext& context_;
  SqliteDatabase& db_;
  std::mutex& mutex_;
  ChipMovements& movements_;
  TransferStore& transfers_;
};

}  // namespace server::store
