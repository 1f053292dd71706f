/*
 * Creates, finds, renames, links and merges accounts under the store's shared mutex. Chip changes
 * go through ChipMovements and pending transfers through TransferStore, inside a StoreTransaction
 * that ends with Commit, so a failing step returns before anything is committed. Methods that hold
 * the mutex read through AccountRows rather than FindAccount, because one thread cannot lock a
 * std::mutex twice.
 */
#include "server/store/AccountStore.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <utility>

#include "server/store/AccountRows.h"
#include "server/store/SqliteStatement.h"
#include "server/store/StoreTransaction.h"
#include "server/store/TransferStore.h"

namespace server::store {

AccountStore::AccountStore(StoreContext& context, ChipMovements& movements, TransferStore& transfers)
    : context_(context),
      db_(context.db),
      mutex_(context.mutex),
      movements_(movements),
      transfers_(transfers) {}

// An existing account is returned even in read-only mode; only creation is refused.
std::optional<Account> AccountStore::EnsureAccount(const std::string& name) {
  if (name.empty() || name.size() > 128) return std::nullopt;
  std::lock_guard lock(mutex_);
  if (auto found = AccountRows::Load(db_, "a.name = ?1", name)) return found;
  if (context_.readOnly) return std::nullopt;
  StoreTransaction txn(db_);
  if (!txn.Ok()) return std::nullopt;
  SqliteStatement insert(db_,
                         "INSERT OR IGNORE INTO accounts(name, display_name, created_at) VALUES(?1, '', ?2)");
  // Ignored when the name exists: a deleted account's name never gets a fresh grant.
  if (!insert.Bind(name).Bind(context_.Now()).Run() || db_.Changes() != 1) return std::nullopt;
  // Read before Begin inserts a movement, which would replace the last insert id. The default name
  // needs the id too: account 17 becomes "Player 17".
  const AccountId id = db_.LastInsertId();
  SqliteStatement named(db_, "UPDATE accounts SET display_name = ?1 WHERE id = ?2");
  if (!named.Bind("Player " + std::to_string(id)).Bind(id).Run()) return std::nullopt;
  if (context_.options.newAccountGrant > 0) {
    const auto movement = movements_.Begin("grant", std::to_string(id));
    // The cap keeps an oversized grant from failing ChangeBalance and with it the creation. A
    // grant of 1000 writes +1000 for the balance and -1000 for the source, so the movement sums to
    // zero.
    const auto grant = std::min(context_.options.newAccountGrant, kMaxChips);
    if (!movements_.ChangeBalance(movement, id, grant) ||
        !movements_.Source(movement, ChipSource::kNewAccountGrant, -grant))
      return std::nullopt;
  }
  if (!txn.Commit()) return std::nullopt;
  spdlog::info("store: account {} created", id);
  return AccountRows::LoadById(db_, id);
}

std::optional<Account> AccountStore::FindAccount(std::string_view name) {
  std::lock_guard lock(mutex_);
  return AccountRows::Load(db_, "a.name = ?1", name);
}

std::optional<Account> AccountStore::FindAccount(AccountId id) {
  std::lock_guard lock(mutex_);
  return AccountRows::LoadById(db_, id);
}

std::optional<Account> AccountStore::FindReceiver(std::string_view typed) {
  if (typed.empty() || typed.size() > 128) return std::nullopt;
  std::lock_guard lock(mutex_);
  // Up to 18 digits fit in 64 bits, so stoll cannot overflow. An id wins over a name made of
  // digits; if no account has that id, the digits are tried as a name.
  if (typed.find_first_not_of("0123456789") == std::string_view::npos && typed.size() <= 18) {
    if (auto byId = AccountRows::LoadById(db_, std::stoll(std::string(typed)))) return byId;
  }
  if (auto exact = AccountRows::Load(db_, "a.name = ?1", typed)) return exact;
  // Ignoring case is accepted only when it leaves one candidate: with accounts "Bob" and "BOB",
  // typing "bob" counts 2 and finds nobody, while "BOB" has already matched exactly above.
  SqliteStatement count(db_,
                        "SELECT COUNT(*) FROM accounts WHERE deleted_at IS NULL AND upper(name) = upper(?1)");
  if (!count.Bind(typed).Step() || count.Int(0) != 1) return std::nullopt;
  return AccountRows::Load(db_, "upper(a.name) = upper(?1)", typed);
}

Outcome AccountStore::SetDisplayName(AccountId id, const std::string& displayName) {
  std::lock_guard lock(mutex_);
  SqliteStatement update(db_, "UPDATE accounts SET display_name = ?1 WHERE id = ?2 AND deleted_at IS NULL");
  if (!update.Bind(displayName).Bind(id).Run() || db_.Changes() != 1)
    return Outcome::Refused("The name could not be changed.");
  return Outcome::Ok("Your name is now " + displayName + ".");
}

void AccountStore::MarkLinked(AccountId id) {
  std::lock_guard lock(mutex_);
  SqliteStatement update(db_, "UPDATE accounts SET linked = 1 WHERE id = ?1");
  update.Bind(id).Run();
}

Outcome AccountStore::DeleteAccount(AccountId target, AccountId heir) {
  // Without this, the balance would be taken from and returned to one account, which would then be
  // deleted with its chips.
  if (target == heir) return Outcome::Refused("An account cannot be merged into itself.");
  std::lock_guard lock(mutex_);
  if (!AccountRows::LoadById(db_, target)) return Outcome::Refused("No such account.");
  if (!AccountRows::LoadById(db_, heir)) return Outcome::Refused("Your account was not found.");
  StoreTransaction txn(db_);
  if (!txn.Ok()) return Outcome::Refused("The store is busy; try again.");
  // The merge moves only the balance, and ChangeStake removes emptied stakes, so a row found here
  // means chips still on a table.
  SqliteStatement seated(db_, "SELECT COUNT(*) FROM stakes WHERE account_id = ?1");
  if (!seated.Bind(target).Step() || seated.Int(0) != 0)
    return Outcome::Refused("That account is playing at a table; try again later.");
  const auto movement = movements_.Begin("merge", std::to_string(target) + ">" + std::to_string(heir));
  std::vector<std::pair<TransferId, bool>> pending;  // id, target is the sender
  {
    // Collected first, with the query closed by the scope, so that no transfer is undone while the
    // rows are still being stepped through.
    SqliteStatement query(db_,
                          "SELECT id, sender_id = ?1 FROM transfers WHERE status = 'pending' AND "
                          "(sender_id = ?1 OR receiver_id = ?1) ORDER BY id");
    query.Bind(target);
    while (query.Step())
      pending.emplace_back(query.Int(0), query.Int(1) != 0);
  }
  for (const auto& [transfer, sent] : pending) {
    if (!transfers_.UndoLocked(movement, transfer, sent ? "cancelled" : "rejected"))
      return Outcome::Refused("The account's transfers could not be undone.");
  }
  // Read after the undo steps, so that whatever they did to the balance is merged too.
  SqliteStatement balance(db_, "SELECT balance FROM accounts WHERE id = ?1");
  if (!balance.Bind(target).Step()) return Outcome::Refused("No such account.");
  const std::int64_t chips = balance.Int(0);
  // Must come before the deletion mark, since ChangeBalance skips deleted accounts. With 300 and
  // 500 chips the target goes to 0 and the heir to 800; an heir who would pass kMaxChips stops the
  // whole merge.
  if (!movements_.ChangeBalance(movement, target, -chips) || !movements_.ChangeBalance(movement, heir, chips))
    return Outcome::Refused("The chips could not be merged.");
  SqliteStatement gone(db_, "UPDATE accounts SET deleted_at = ?1 WHERE id = ?2");
  if (!gone.Bind(context_.Now()).Bind(target).Run() || !txn.Commit())
    return Outcome::Refused("The account could not be deleted.");
  spdlog::info("store: account {} merged into {} with {} chips", target, heir, chips);
  return Outcome::Ok("The account was merged into yours.", chips);
}

}  // namespace server::store
