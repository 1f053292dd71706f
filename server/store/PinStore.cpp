/*
 * Checks an account's PIN in stages: it reads the hash and lock-out under the mutex, hashes or
 * verifies without it, then takes it again to store the outcome. Other calls can change the row
 * between the stages, so the first PIN is set by a conditional update.
 */
#include "server/store/PinStore.h"

#include <spdlog/spdlog.h>

#include "server/store/SqliteStatement.h"

namespace server::store {

PinStore::PinStore(StoreContext& context)
    : context_(context), db_(context.db), mutex_(context.mutex), pinHasher_(context.options.fastPinHashing) {}

PinResult PinStore::CheckPin(AccountId id, std::int64_t pin) {
  if (pin < 0 || pin > 99'999'999) return {PinStatus::kInvalid, 0, 0};
  // The PIN is hashed as a plain number without leading zeros, so 0042 and 42 are the same PIN.
  const std::string text = std::to_string(pin);
  std::optional<std::string> hash;
  {
    std::lock_guard lock(mutex_);
    SqliteStatement query(db_, "SELECT pin_hash, pin_locked_until FROM accounts WHERE id = ?1");
    if (!query.Bind(id).Step()) return {PinStatus::kInvalid, 0, 0};
    const std::int64_t lockedUntil = query.Int(1);
    // A lock-out ends by time alone; until then the caller is told how much of it remains.
    if (lockedUntil > context_.Now()) return {PinStatus::kLocked, 0, lockedUntil - context_.Now()};
    if (!query.IsNull(0)) hash = query.Text(0);
  }
  if (!hash) {
    // The first PIN an account gives becomes its PIN.
    const auto fresh = pinHasher_.Hash(text);
    if (!fresh) return {PinStatus::kInvalid, 0, 0};
    std::lock_guard lock(mutex_);
    // Another call may have set a PIN while this one was hashing. The IS NULL condition lets one
    // of them win; the loser changes no row, reads the winner's hash and is verified against it.
    SqliteStatement set(db_, "UPDATE accounts SET pin_hash = ?1 WHERE id = ?2 AND pin_hash IS NULL");
    if (set.Bind(*fresh).Bind(id).Run() && db_.Changes() == 1) return {PinStatus::kFirstSet, 0, 0};
    SqliteStatement again(db_, "SELECT pin_hash FROM accounts WHERE id = ?1");
    if (!again.Bind(id).Step() || again.IsNull(0)) return {PinStatus::kInvalid, 0, 0};
    hash = again.Text(0);
  }
  const bool match = pinHasher_.Verify(*hash, text);  // slow on purpose: outside the lock
  std::lock_guard lock(mutex_);
  if (match) {
    SqliteStatement reset(db_, "UPDATE accounts SET pin_failures = 0 WHERE id = ?1");
    reset.Bind(id).Run();
    return {PinStatus::kOk, 0, 0};
  }
  SqliteStatement fail(db_, "UPDATE accounts SET pin_failures = pin_failures + 1 WHERE id = ?1");
  SqliteStatement count(db_, "SELECT pin_failures FROM accounts WHERE id = ?1");
  if (!fail.Bind(id).Run() || !count.Bind(id).Step()) return {PinStatus::kWrong, 0, 0};
  const auto failures = static_cast<int>(count.Int(0));
  // With a limit of 3, the first two wrong PINs report 2 and 1 attempts left and the third locks.
  // The counter returns to zero with the lock, so a full set of attempts is available afterwards.
  if (failures >= context_.options.pinMaxAttempts) {
    SqliteStatement lockOut(db_, "UPDATE accounts SET pin_failures = 0, pin_locked_until = ?1 WHERE id = ?2");
    lockOut.Bind(context_.Now() + context_.options.pinLockSeconds).Bind(id).Run();
    spdlog::warn("store: account {} locked out of transfers after {} wrong PINs", id, failures);
    return {PinStatus::kLocked, 0, context_.options.pinLockSeconds};
  }
  return {PinStatus::kWrong, context_.options.pinMaxAttempts - failures, 0};
}

}  // namespace server::store
