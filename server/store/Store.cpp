/*
 * Opens the SQLite file and forwards the public calls to the parts that do the work. Parts owns
 * the shared context and the domain objects built on it, wired to each other by their
 * constructors. Open and OpenReadOnly build the parts first and then run Init, which opens the
 * connection; a caller gets a Store only when Init succeeded. A writable store is switched to WAL,
 * configured and migrated, while a read-only one is only checked for its schema version.
 */
#include "server/store/Store.h"

#include <ostream>

#include "server/store/AccountStore.h"
#include "server/store/BonusStore.h"
#include "server/store/ChipMovements.h"
#include "server/store/ContestStore.h"
#include "server/store/HandHistory.h"
#include "server/store/LedgerProof.h"
#include "server/store/Migrations.h"
#include "server/store/OwnerOnlyFiles.h"
#include "server/store/PinStore.h"
#include "server/store/SqliteStatement.h"
#include "server/store/StakeAudit.h"
#include "server/store/StakeStore.h"
#include "server/store/StoreContext.h"
#include "server/store/TipStore.h"
#include "server/store/TransferStore.h"

namespace server::store {

// The parts in the order they depend on each other; all share the context's connection and lock.
struct Store::Parts {
  Parts(const StoreOptions& options, bool readOnly)
      : context(options, readOnly),
        movements(context),
        transfers(context, movements),
        accounts(context, movements, transfers),
        contests(context, movements),
        history(context),
        stakes(context, movements, contests, history),
        stakeAudit(context),
        pins(context),
        bonuses(context, movements),
        tips(context, movements),
        proof(context, stakeAudit) {}

  // Members are built in declaration order, whatever the initialiser list says, and destroyed in
  // reverse. context must stay first because the others are constructed from it, and a part must
  // follow those it is given, as stakes follows movements, contests and history.
  StoreContext context;
  ChipMovements movements;
  TransferStore transfers;
  AccountStore accounts;
  ContestStore contests;
  HandHistory history;
  StakeStore stakes;
  StakeAudit stakeAudit;
  PinStore pins;
  BonusStore bonuses;
  TipStore tips;
  LedgerProof proof;
};

Store::Store(const StoreOptions& options, bool readOnly)
    : parts_(std::make_unique<Parts>(options, readOnly)) {}

// Defaulted here and not in the header, because unique_ptr can delete Parts only where the type is
// complete.
Store::~Store() = default;

std::unique_ptr<Store> Store::Open(const std::filesystem::path& file, const StoreOptions& options,
                                   std::string& error) {
  // The constructor is private, so make_unique cannot call it. When Init fails, the unique_ptr
  // destroys the partly opened store and the reason is left in error.
  std::unique_ptr<Store> store(new Store(options, false));
  if (!store->Init(file, error)) return nullptr;
  return store;
}

std::unique_ptr<Store> Store::OpenReadOnly(const std::filesystem::path& file, std::string& error) {
  // Default options are enough here: Init returns for a read-only store before it looks at
  // fullSync.
  std::unique_ptr<Store> store(new Store(StoreOptions{}, true));
  if (!store->Init(file, error)) return nullptr;
  return store;
}

bool Store::Init(const std::filesystem::path& file, std::string& error) {
  StoreContext& context = parts_->context;
  // Checked up front so that a missing file gets its own message instead of a general open
  // failure.
  if (context.readOnly && !std::filesystem::exists(file)) {
    error = "no store at " + file.string();
    return false;
  }
  // Runs before the open, so a failure here leaves the database unopened.
  if (!context.readOnly && !MakeStoreFilesOwnerOnly(file, error)) return false;
  if (!context.db.Open(file, context.readOnly, error)) {
    // The right side is built before the assignment, so the reason Open left in error is kept at
    // the end of the message.
    error = "cannot open " + file.string() + ": " + error;
    return false;
  }
  if (context.readOnly) {
    if (Migrations::CurrentVersion(context.db) != Migrations::LatestVersion()) {
      error = file.string() + " is not a store of this server's schema version";
      return false;
    }
    return true;
  }
  {
    SqliteStatement wal(context.db, "PRAGMA journal_mode = WAL");
    if (!wal.Step() || wal.Text(0) != "wal") {
      error = "cannot switch " + file.string() + " to WAL: " + context.db.LastError();
      return false;
    }
  }
  // Both settings belong to the connection and are not stored in the file, so they are set at each
  // writable open.
  if (!context.db.Execute(context.options.fullSync ? "PRAGMA synchronous = FULL"
                                                   : "PRAGMA synchronous = NORMAL") ||
      !context.db.Execute("PRAGMA foreign_keys = ON")) {
    error = context.db.LastError();
    return false;
  }
  // Migrations come last, so they already run in WAL mode with the chosen sync level and foreign
  // keys enforced.
  return Migrations::Apply(context.db, error);
}

std::int64_t Store::Now() const {
  return parts_->context.Now();
}

// From here on the calls are plain forwards. The parts take the shared lock themselves, so locking
// context.mutex here as well would deadlock.
std::optional<Account> Store::EnsureAccount(const std::string& name) {
  return parts_->accounts.EnsureAccount(name);
}

std::optional<Account> Store::FindAccount(std::string_view name) {
  return parts_->accounts.FindAccount(name);
}

std::optional<Account> Store::FindAccount(AccountId id) {
  return parts_->accounts.FindAccount(id);
}

std::optional<Account> Store::FindReceiver(std::string_view typed) {
  return parts_->accounts.FindReceiver(typed);
}

Outcome Store::SetDisplayName(AccountId id, const std::string& displayName) {
  return parts_->accounts.SetDisplayName(id, displayName);
}

void Store::MarkLinked(AccountId id) {
  parts_->accounts.MarkLinked(id);
}

Outcome Store::DeleteAccount(AccountId target, AccountId heir) {
  return parts_->accounts.DeleteAccount(target, heir);
}

Outcome Store::BuyIn(AccountId id, const std::string& tableKey, std::int64_t amount) {
  return parts_->stakes.BuyIn(id, tableKey, amount);
}

Outcome Store::CashOut(AccountId id, const std::string& tableKey, std::int64_t amount) {
  return parts_->stakes.CashOut(id, tableKey, amount);
}

std::int64_t Store::StakeOf(AccountId id, const std::string& tableKey) {
  return parts_->stakes.StakeOf(id, tableKey);
}

std::vector<Stake> Store::Stakes() {
  return parts_->stakes.Stakes();
}

std::vector<Stake> Store::StakesAt(const std::string& tableKey) {
  return parts_->stakes.StakesAt(tableKey);
}

std::vector<StakeAfterHand> Store::StakesAfterHands(AccountId id) {
  return parts_->stakes.StakesAfterHands(id);
}

bool Store::RecordStakeAudit(const std::vector<StakeDisagreement>& found) {
  return parts_->stakeAudit.Record(found);
}

// history may be null; the hand is then settled without a history entry.
Outcome Store::SettleHand(const HandResult& hand, const HandHistoryEntry* history) {
  return parts_->stakes.SettleHand(hand, history);
}

std::vector<HandHistoryEntry> Store::HandsOfAccount(AccountId id, int limit) {
  return parts_->history.OfAccount(id, limit);
}

std::vector<HandHistoryEntry> Store::HandsAtTable(const std::string& table, int limit) {
  return parts_->history.OfTable(table, limit);
}

std::vector<HandHistoryEntry> Store::LatestHands(int limit) {
  return parts_->history.Latest(limit);
}

std::optional<HandHistoryEntry> Store::FindHand(std::int64_t id) {
  return parts_->history.Find(id);
}

// A result of 0 means either that no stakes were left or that the return failed and was rolled
// back.
int Store::ReturnAllStakes() {
  return parts_->stakes.ReturnAllStakes();
}

// This changes the store: once a value was returned, a second call gives 0 until a new one is
// recorded.
std::int64_t Store::TakeLastGameDiff(AccountId id) {
  return parts_->stakes.TakeLastGameDiff(id);
}

Outcome Store::RequestTransfer(AccountId sender, AccountId receiver, std::int64_t amount) {
  return parts_->transfers.RequestTransfer(sender, receiver, amount);
}

Outcome Store::AnswerTransfer(AccountId actor, TransferId transfer, TransferAnswer answer) {
  return parts_->transfers.AnswerTransfer(actor, transfer, answer);
}

std::vector<PendingTransfer> Store::PendingTransfersOf(AccountId id) {
  return parts_->transfers.PendingTransfersOf(id);
}

std::optional<PendingTransfer> Store::FindTransfer(TransferId id) {
  return parts_->transfers.FindTransfer(id);
}

PinResult Store::CheckPin(AccountId id, std::int64_t pin) {
  return parts_->pins.CheckPin(id, pin);
}

DailyBonusResult Store::ClaimDailyBonus(AccountId id, const std::vector<std::int64_t>& schedule,
                                        std::int64_t offsetSeconds) {
  return parts_->bonuses.ClaimDailyBonus(id, schedule, offsetSeconds);
}

VideoResult Store::Video(AccountId id, std::int64_t localDay, int maxPerDay, std::int64_t reward, bool seen) {
  return parts_->bonuses.Video(id, localDay, maxPerDay, reward, seen);
}

Outcome Store::Tip(AccountId id, std::int64_t amount) {
  return parts_->tips.Tip(id, amount);
}

std::vector<ContestStanding> Store::Standings(std::int64_t contestId, int limit) {
  return parts_->contests.Standings(contestId, limit);
}

std::optional<ContestStanding> Store::StandingOf(std::int64_t contestId, AccountId id) {
  return parts_->contests.StandingOf(contestId, id);
}

bool Store::AwardContest(std::int64_t contestId, const std::vector<std::int64_t>& prizes) {
  return parts_->contests.AwardContest(contestId, prizes);
}

bool Store::IsAwarded(std::int64_t contestId) {
  return parts_->contests.IsAwarded(contestId);
}

std::optional<ContestPrize> Store::TakeUnannouncedPrize(AccountId id) {
  return parts_->contests.TakeUnannouncedPrize(id);
}

// proof was constructed with the same stakeAudit part that RecordStakeAudit writes through, which
// is how it can report those findings.
bool Store::CheckLedger(std::ostream& out) {
  return parts_->proof.CheckLedger(out);
}

std::int64_t Store::ChipsInCirculation() {
  return parts_->proof.ChipsInCirculation();
}

}  // namespace server::store
