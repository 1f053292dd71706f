#include "server/store/Store.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <ostream>
#include <tuple>
#include <utility>

#include "server/store/Migrations.h"
#include "server/store/OwnerOnlyFiles.h"
#include "server/store/SqliteStatement.h"

namespace server::store {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

std::int64_t DayAt(std::int64_t utcSeconds, std::int64_t offsetSeconds) {
  return FloorDiv(utcSeconds + offsetSeconds, kSecondsPerDay);
}

bool ValidAmount(std::int64_t amount) {
  return amount > 0 && amount <= kMaxChips;
}

// Columns of an Account, read by LoadAccount; the stake and held sums keep the record whole.
constexpr const char* kAccountColumns =
    "SELECT a.id, a.name, a.display_name, a.balance, a.linked, a.pin_hash IS NOT NULL, "
    "(SELECT COALESCE(SUM(amount), 0) FROM stakes WHERE account_id = a.id), "
    "(SELECT COALESCE(SUM(amount), 0) FROM transfers WHERE sender_id = a.id AND status = 'pending') "
    "FROM accounts a WHERE a.deleted_at IS NULL AND ";

}  // namespace

bool ChipSource::IsNamed(const std::string& name) {
  for (const char* known :
       {kNewAccountGrant, kDailyBonus, kVideoReward, kContestPrize, kTableRake, kDealerTip, kBots}) {
    if (name == known) return true;
  }
  return false;
}

// BEGIN IMMEDIATE takes the write lock at once, so a transaction never fails half-way for a lock; it
// rolls back unless committed.
class Store::Transaction {
 public:
  explicit Transaction(SqliteDatabase& db) : db_(db) {
    ok_ = db_.Execute("BEGIN IMMEDIATE");
    if (!ok_) spdlog::error("store: cannot begin a transaction: {}", db_.LastError());
  }
  ~Transaction() {
    if (ok_ && !done_) db_.Execute("ROLLBACK");
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  bool Ok() const { return ok_; }
  bool Commit() {
    done_ = true;
    if (db_.Execute("COMMIT")) return true;
    spdlog::error("store: commit failed: {}", db_.LastError());
    db_.Execute("ROLLBACK");
    return false;
  }

 private:
  SqliteDatabase& db_;
  bool ok_ = false;
  bool done_ = false;
};

Store::Store(const StoreOptions& options, bool readOnly)
    : options_(options), readOnly_(readOnly), pinHasher_(options.fastPinHashing) {}

Store::~Store() = default;

std::unique_ptr<Store> Store::Open(const std::filesystem::path& file, const StoreOptions& options,
                                   std::string& error) {
  std::unique_ptr<Store> store(new Store(options, false));
  if (!store->Init(file, error)) return nullptr;
  return store;
}

std::unique_ptr<Store> Store::OpenReadOnly(const std::filesystem::path& file, std::string& error) {
  std::unique_ptr<Store> store(new Store(StoreOptions{}, true));
  if (!store->Init(file, error)) return nullptr;
  return store;
}

bool Store::Init(const std::filesystem::path& file, std::string& error) {
  if (readOnly_ && !std::filesystem::exists(file)) {
    error = "no store at " + file.string();
    return false;
  }
  if (!readOnly_ && !MakeStoreFilesOwnerOnly(file, error)) return false;
  if (!db_.Open(file, readOnly_, error)) {
    error = "cannot open " + file.string() + ": " + error;
    return false;
  }
  if (readOnly_) {
    if (Migrations::CurrentVersion(db_) != Migrations::LatestVersion()) {
      error = file.string() + " is not a store of this server's schema version";
      return false;
    }
    return true;
  }
  {
    SqliteStatement wal(db_, "PRAGMA journal_mode = WAL");
    if (!wal.Step() || wal.Text(0) != "wal") {
      error = "cannot switch " + file.string() + " to WAL: " + db_.LastError();
      return false;
    }
  }
  if (!db_.Execute(options_.fullSync ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL") ||
      !db_.Execute("PRAGMA foreign_keys = ON")) {
    error = db_.LastError();
    return false;
  }
  return Migrations::Apply(db_, error);
}

std::int64_t Store::Now() const {
  if (options_.clock) return options_.clock();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// ---------------------------------------------------------------- helpers (called with the lock held)

namespace {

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

std::optional<Account> Store::LoadAccount(std::string_view where, std::string_view key) {
  SqliteStatement query(db_, std::string(kAccountColumns) + std::string(where));
  query.Bind(key);
  return ReadAccount(query);
}

std::optional<Account> Store::LoadAccountById(AccountId id) {
  SqliteStatement query(db_, std::string(kAccountColumns) + "a.id = ?1");
  query.Bind(id);
  return ReadAccount(query);
}

std::int64_t Store::BeginMovement(const char* kind, const std::string& reference) {
  SqliteStatement insert(db_, "INSERT INTO movements(kind, reference, created_at) VALUES(?1, ?2, ?3)");
  if (!insert.Bind(kind).Bind(reference).Bind(Now()).Run()) return 0;
  return db_.LastInsertId();
}

bool Store::Ledger(std::int64_t movement, std::optional<AccountId> account, const char* holder,
                   const std::string& ref, std::int64_t delta) {
  if (movement == 0) return false;
  if (delta == 0) return true;
  SqliteStatement insert(
      db_,
      "INSERT INTO ledger(movement_id, account_id, holder, holder_ref, delta) VALUES(?1, ?2, ?3, ?4, ?5)");
  return insert.Bind(movement).Bind(account).Bind(holder).Bind(ref).Bind(delta).Run();
}

bool Store::ChangeBalance(std::int64_t movement, AccountId id, std::int64_t delta) {
  if (delta == 0) return true;
  SqliteStatement update(db_,
                         "UPDATE accounts SET balance = balance + ?1 WHERE id = ?2 AND deleted_at IS NULL "
                         "AND balance + ?1 >= 0 AND balance + ?1 <= ?3");
  if (!update.Bind(delta).Bind(id).Bind(kMaxChips).Run() || db_.Changes() != 1) return false;
  return Ledger(movement, id, "balance", "", delta);
}

bool Store::ChangeStake(std::int64_t movement, AccountId id, const std::string& tableKey, std::int64_t delta,
                        bool countsForSession) {
  if (delta == 0) return true;
  const std::int64_t session = countsForSession ? delta : 0;
  SqliteStatement update(
      db_,
      "UPDATE stakes SET amount = amount + ?1, session_diff = session_diff + ?2 "
      "WHERE account_id = ?3 AND table_key = ?4 AND amount + ?1 >= 0 AND amount + ?1 <= ?5");
  if (!update.Bind(delta).Bind(session).Bind(id).Bind(tableKey).Bind(kMaxChips).Run()) return false;
  if (db_.Changes() != 1) {
    if (delta < 0) return false;
    SqliteStatement insert(
        db_, "INSERT INTO stakes(account_id, table_key, amount, session_diff) VALUES(?1, ?2, ?3, ?4)");
    if (!insert.Bind(id).Bind(tableKey).Bind(delta).Bind(session).Run()) return false;
  }
  // An emptied stake ends the visit: its result is what the lobby reports as the last game.
  SqliteStatement ended(db_,
                        "UPDATE accounts SET last_game_diff = (SELECT session_diff FROM stakes WHERE "
                        "account_id = ?1 AND table_key = ?2) WHERE id = ?1 AND EXISTS (SELECT 1 FROM stakes "
                        "WHERE account_id = ?1 AND table_key = ?2 AND amount = 0)");
  SqliteStatement drop(db_, "DELETE FROM stakes WHERE account_id = ?1 AND table_key = ?2 AND amount = 0");
  if (!ended.Bind(id).Bind(tableKey).Run() || !drop.Bind(id).Bind(tableKey).Run()) return false;
  return Ledger(movement, id, "table", tableKey, delta);
}

bool Store::Source(std::int64_t movement, const char* source, std::int64_t delta) {
  return Ledger(movement, std::nullopt, "source", source, delta);
}

bool Store::UndoTransfer(std::int64_t movement, TransferId transfer, const char* status) {
  SqliteStatement query(db_, "SELECT sender_id, amount FROM transfers WHERE id = ?1 AND status = 'pending'");
  if (!query.Bind(transfer).Step()) return false;
  const AccountId sender = query.Int(0);
  const std::int64_t amount = query.Int(1);
  SqliteStatement update(
      db_, "UPDATE transfers SET status = ?1, resolved_at = ?2 WHERE id = ?3 AND status = 'pending'");
  if (!update.Bind(status).Bind(Now()).Bind(transfer).Run() || db_.Changes() != 1) return false;
  return Ledger(movement, sender, "transfer", std::to_string(transfer), -amount) &&
         ChangeBalance(movement, sender, amount);
}

// ---------------------------------------------------------------- accounts

std::optional<Account> Store::EnsureAccount(const std::string& name) {
  if (name.empty() || name.size() > 128) return std::nullopt;
  std::lock_guard lock(mutex_);
  if (auto found = LoadAccount("a.name = ?1", name)) return found;
  if (readOnly_) return std::nullopt;
  Transaction txn(db_);
  if (!txn.Ok()) return std::nullopt;
  SqliteStatement insert(db_,
                         "INSERT OR IGNORE INTO accounts(name, display_name, created_at) VALUES(?1, '', ?2)");
  // Ignored when the name exists: a deleted account's name never gets a fresh grant.
  if (!insert.Bind(name).Bind(Now()).Run() || db_.Changes() != 1) return std::nullopt;
  const AccountId id = db_.LastInsertId();
  SqliteStatement named(db_, "UPDATE accounts SET display_name = ?1 WHERE id = ?2");
  if (!named.Bind("Player " + std::to_string(id)).Bind(id).Run()) return std::nullopt;
  if (options_.newAccountGrant > 0) {
    const auto movement = BeginMovement("grant", std::to_string(id));
    const auto grant = std::min(options_.newAccountGrant, kMaxChips);
    if (!ChangeBalance(movement, id, grant) || !Source(movement, ChipSource::kNewAccountGrant, -grant))
      return std::nullopt;
  }
  if (!txn.Commit()) return std::nullopt;
  spdlog::info("store: account {} created", id);
  return LoadAccountById(id);
}

std::optional<Account> Store::FindAccount(std::string_view name) {
  std::lock_guard lock(mutex_);
  return LoadAccount("a.name = ?1", name);
}

std::optional<Account> Store::FindAccount(AccountId id) {
  std::lock_guard lock(mutex_);
  return LoadAccountById(id);
}

std::optional<Account> Store::FindReceiver(std::string_view typed) {
  if (typed.empty() || typed.size() > 128) return std::nullopt;
  std::lock_guard lock(mutex_);
  if (typed.find_first_not_of("0123456789") == std::string_view::npos && typed.size() <= 18) {
    if (auto byId = LoadAccountById(std::stoll(std::string(typed)))) return byId;
  }
  if (auto exact = LoadAccount("a.name = ?1", typed)) return exact;
  SqliteStatement count(db_,
                        "SELECT COUNT(*) FROM accounts WHERE deleted_at IS NULL AND upper(name) = upper(?1)");
  if (!count.Bind(typed).Step() || count.Int(0) != 1) return std::nullopt;
  return LoadAccount("upper(a.name) = upper(?1)", typed);
}

Outcome Store::SetDisplayName(AccountId id, const std::string& displayName) {
  std::lock_guard lock(mutex_);
  SqliteStatement update(db_, "UPDATE accounts SET display_name = ?1 WHERE id = ?2 AND deleted_at IS NULL");
  if (!update.Bind(displayName).Bind(id).Run() || db_.Changes() != 1)
    return Outcome::Refused("The name could not be changed.");
  return Outcome::Ok("Your name is now " + displayName + ".");
}

void Store::MarkLinked(AccountId id) {
  std::lock_guard lock(mutex_);
  SqliteStatement update(db_, "UPDATE accounts SET linked = 1 WHERE id = ?1");
  update.Bind(id).Run();
}

Outcome Store::DeleteAccount(AccountId target, AccountId heir) {
  if (target == heir) return Outcome::Refused("An account cannot be merged into itself.");
  std::lock_guard lock(mutex_);
  if (!LoadAccountById(target)) return Outcome::Refused("No such account.");
  if (!LoadAccountById(heir)) return Outcome::Refused("Your account was not found.");
  Transaction txn(db_);
  if (!txn.Ok()) return Outcome::Refused("The store is busy; try again.");
  SqliteStatement seated(db_, "SELECT COUNT(*) FROM stakes WHERE account_id = ?1");
  if (!seated.Bind(target).Step() || seated.Int(0) != 0)
    return Outcome::Refused("That account is playing at a table; try again later.");
  const auto movement = BeginMovement("merge", std::to_string(target) + ">" + std::to_string(heir));
  std::vector<std::pair<TransferId, bool>> pending;  // id, target is the sender
  {
    SqliteStatement query(db_,
                          "SELECT id, sender_id = ?1 FROM transfers WHERE status = 'pending' AND "
                          "(sender_id = ?1 OR receiver_id = ?1) ORDER BY id");
    query.Bind(target);
    while (query.Step())
      pending.emplace_back(query.Int(0), query.Int(1) != 0);
  }
  for (const auto& [transfer, sent] : pending) {
    if (!UndoTransfer(movement, transfer, sent ? "cancelled" : "rejected"))
      return Outcome::Refused("The account's transfers could not be undone.");
  }
  SqliteStatement balance(db_, "SELECT balance FROM accounts WHERE id = ?1");
  if (!balance.Bind(target).Step()) return Outcome::Refused("No such account.");
  const std::int64_t chips = balance.Int(0);
  if (!ChangeBalance(movement, target, -chips) || !ChangeBalance(movement, heir, chips))
    return Outcome::Refused("The chips could not be merged.");
  SqliteStatement gone(db_, "UPDATE accounts SET deleted_at = ?1 WHERE id = ?2");
  if (!gone.Bind(Now()).Bind(target).Run() || !txn.Commit())
    return Outcome::Refused("The account could not be deleted.");
  spdlog::info("store: account {} merged into {} with {} chips", target, heir, chips);
  return Outcome::Ok("The account was merged into yours.", chips);
}

// ---------------------------------------------------------------- tables

Outcome Store::BuyIn(AccountId id, const std::string& tableKey, std::int64_t amount) {
  if (!ValidAmount(amount) || tableKey.empty()) return Outcome::Refused("Nothing to bring to the table.");
  std::lock_guard lock(mutex_);
  Transaction txn(db_);
  if (!txn.Ok()) return Outcome::Refused("The store is busy; try again.");
  const auto movement = BeginMovement("buy-in", tableKey);
  if (!ChangeBalance(movement, id, -amount)) return Outcome::Refused("Not enough chips.");
  if (!ChangeStake(movement, id, tableKey, amount, false) || !txn.Commit())
    return Outcome::Refused("The chips could not be brought to the table.");
  return Outcome::Ok();
}

Outcome Store::CashOut(AccountId id, const std::string& tableKey, std::int64_t amount) {
  if (amount == 0) return Outcome::Ok();
  if (!ValidAmount(amount)) return Outcome::Refused("Nothing to take from the table.");
  std::lock_guard lock(mutex_);
  Transaction txn(db_);
  if (!txn.Ok()) return Outcome::Refused("The store is busy; try again.");
  const auto movement = BeginMovement("cash-out", tableKey);
  if (!ChangeStake(movement, id, tableKey, -amount, false))
    return Outcome::Refused("The table does not hold that many of your chips.");
  if (!ChangeBalance(movement, id, amount) || !txn.Commit())
    return Outcome::Refused("The chips could not be taken from the table.");
  return Outcome::Ok();
}

std::int64_t Store::StakeOf(AccountId id, const std::string& tableKey) {
  std::lock_guard lock(mutex_);
  SqliteStatement query(db_, "SELECT amount FROM stakes WHERE account_id = ?1 AND table_key = ?2");
  return query.Bind(id).Bind(tableKey).Step() ? query.Int(0) : 0;
}

std::vector<Stake> Store::Stakes() {
  std::lock_guard lock(mutex_);
  std::vector<Stake> out;
  SqliteStatement query(db_,
                        "SELECT account_id, table_key, amount FROM stakes ORDER BY table_key, account_id");
  while (query.Step())
    out.push_back({query.Int(0), query.Text(1), query.Int(2)});
  return out;
}

std::vector<Stake> Store::StakesAt(const std::string& tableKey) {
  std::lock_guard lock(mutex_);
  std::vector<Stake> out;
  SqliteStatement query(db_,
                        "SELECT account_id, amount FROM stakes WHERE table_key = ?1 ORDER BY account_id");
  query.Bind(tableKey);
  while (query.Step())
    out.push_back({query.Int(0), tableKey, query.Int(1)});
  return out;
}

bool Store::RecordStakeAudit(const std::vector<StakeDisagreement>& found) {
  std::lock_guard lock(mutex_);
  Transaction txn(db_);
  if (!txn.Ok() || !db_.Execute("DELETE FROM stake_audit")) return false;
  const std::int64_t now = Now();
  for (const auto& d : found) {
    SqliteStatement insert(db_,
                           "INSERT INTO stake_audit(account_id, table_key, table_view, stake, checked_at) "
                           "VALUES(?1, ?2, ?3, ?4, ?5)");
    if (!insert.Bind(d.account).Bind(d.tableKey).Bind(d.tableView).Bind(d.stake).Bind(now).Run())
      return false;
  }
  return txn.Commit();
}

Outcome Store::SettleHand(const HandResult& hand) {
  if (hand.tableKey.empty() || hand.rake < 0 || hand.rake > kMaxChips)
    return Outcome::Refused("A hand needs a table and a rake of zero or more.");
  std::int64_t net = 0;
  for (const auto& line : hand.lines) {
    if (line.paid < 0 || line.won < 0 || line.paid > kMaxChips || line.won > kMaxChips)
      return Outcome::Refused("A hand line holds an impossible amount.");
    net += line.won - line.paid;
  }
  if (net != -hand.rake) return Outcome::Refused("The hand's lines do not balance.");
  std::lock_guard lock(mutex_);
  Transaction txn(db_);
  if (!txn.Ok()) return Outcome::Refused("The store is busy; try again.");
  const std::string reference = hand.tableKey + "#" + std::to_string(hand.handId);
  const auto movement = BeginMovement("hand", reference);
  SqliteStatement once(db_,
                       "INSERT OR IGNORE INTO hands(table_key, hand_id, movement_id) VALUES(?1, ?2, ?3)");
  if (!once.Bind(hand.tableKey).Bind(hand.handId).Bind(movement).Run())
    return Outcome::Refused("The hand could not be recorded.");
  if (db_.Changes() != 1) return Outcome::Refused("This hand was settled before.");
  for (const auto& line : hand.lines) {
    const std::int64_t delta = line.won - line.paid;
    if (line.account == 0) {
      if (!Source(movement, ChipSource::kBots, delta))
        return Outcome::Refused("The hand could not be recorded.");
      continue;
    }
    if (!ChangeStake(movement, line.account, hand.tableKey, delta, true)) {
      spdlog::error("store: hand {} names account {} without the chips it paid", reference, line.account);
      return Outcome::Refused("A player of the hand does not hold what he paid.");
    }
    if (line.contestId > 0) {
      SqliteStatement score(
          db_,
          "INSERT INTO contest_scores(contest_id, account_id, score, hands) VALUES(?1, ?2, ?3, 1) "
          "ON CONFLICT(contest_id, account_id) DO UPDATE SET score = score + ?3, hands = hands + 1");
      if (!score.Bind(line.contestId).Bind(line.account).Bind(delta).Run())
        return Outcome::Refused("The contest score could not be recorded.");
    }
  }
  if (!Source(movement, ChipSource::kTableRake, hand.rake) || !txn.Commit())
    return Outcome::Refused("The hand could not be recorded.");
  return Outcome::Ok();
}

int Store::ReturnAllStakes() {
  std::lock_guard lock(mutex_);
  Transaction txn(db_);
  if (!txn.Ok()) return 0;
  std::vector<std::tuple<AccountId, std::string, std::int64_t>> stakes;
  {
    SqliteStatement query(db_,
                          "SELECT account_id, table_key, amount FROM stakes ORDER BY account_id, table_key");
    while (query.Step())
      stakes.emplace_back(query.Int(0), query.Text(1), query.Int(2));
  }
  for (const auto& [id, key, amount] : stakes) {
    const auto movement = BeginMovement("table return", key);
    if (!ChangeStake(movement, id, key, -amount, false) || !ChangeBalance(movement, id, amount)) {
      spdlog::error("store: the stake of account {} at {} could not be returned", id, key);
      return 0;
    }
  }
  if (!txn.Commit()) return 0;
  if (!stakes.empty())
    spdlog::info("store: {} stakes of tables that no longer exist returned", stakes.size());
  return static_cast<int>(stakes.size());
}

std::int64_t Store::TakeLastGameDiff(AccountId id) {
  std::lock_guard lock(mutex_);
  Transaction txn(db_);
  SqliteStatement query(db_, "SELECT last_game_diff FROM accounts WHERE id = ?1");
  if (!txn.Ok() || !query.Bind(id).Step()) return 0;
  const std::int64_t diff = query.Int(0);
  if (diff == 0) return 0;
  SqliteStatement reset(db_, "UPDATE accounts SET last_game_diff = 0 WHERE id = ?1");
  if (!reset.Bind(id).Run() || !txn.Commit()) return 0;
  return diff;
}

// ---------------------------------------------------------------- transfers

Outcome Store::RequestTransfer(AccountId sender, AccountId receiver, std::int64_t amount) {
  if (amount <= 0) return Outcome::Refused("The amount must be more than zero.");
  if (amount > kMaxChips) return Outcome::Refused("That amount is too large.");
  if (sender == receiver) return Outcome::Refused("You cannot send chips to yourself.");
  std::lock_guard lock(mutex_);
  if (!LoadAccountById(receiver)) return Outcome::Refused("No such player.");
  const auto from = LoadAccountById(sender);
  if (!from) return Outcome::Refused("Your account was not found.");
  if (from->balance < amount)
    return Outcome::Refused("Not enough chips: you hold " + std::to_string(from->balance) + ".");
  Transaction txn(db_);
  if (!txn.Ok()) return Outcome::Refused("The store is busy; try again.");
  SqliteStatement insert(db_,
                         "INSERT INTO transfers(sender_id, receiver_id, amount, status, created_at) "
                         "VALUES(?1, ?2, ?3, 'pending', ?4)");
  if (!insert.Bind(sender).Bind(receiver).Bind(amount).Bind(Now()).Run())
    return Outcome::Refused("The transfer could not be filed.");
  const TransferId id = db_.LastInsertId();
  const auto movement = BeginMovement("transfer hold", std::to_string(id));
  if (!ChangeBalance(movement, sender, -amount))
    return Outcome::Refused("Not enough chips: you hold " + std::to_string(from->balance) + ".");
  if (!Ledger(movement, sender, "transfer", std::to_string(id), amount) || !txn.Commit())
    return Outcome::Refused("The transfer could not be filed.");
  return Outcome::Ok("Your request to send " + std::to_string(amount) + " chips is waiting for the receiver.",
                     id);
}

Outcome Store::AnswerTransfer(AccountId actor, TransferId transfer, TransferAnswer answer) {
  std::lock_guard lock(mutex_);
  Transaction txn(db_);
  if (!txn.Ok()) return Outcome::Refused("The store is busy; try again.");
  SqliteStatement query(db_, "SELECT sender_id, receiver_id, amount, status FROM transfers WHERE id = ?1");
  if (!query.Bind(transfer).Step()) return Outcome::Refused("No such transfer request.");
  const AccountId sender = query.Int(0);
  const AccountId receiver = query.Int(1);
  const std::int64_t amount = query.Int(2);
  const std::string status = query.Text(3);
  const bool byReceiver = answer != TransferAnswer::kCancel;
  if (actor != (byReceiver ? receiver : sender)) {
    return Outcome::Refused(byReceiver ? "Only the receiver can answer this request."
                                       : "Only the sender can cancel this request.");
  }
  if (status != "pending") return Outcome::Refused("This request was already " + status + ".");
  const auto movement = BeginMovement("transfer answer", std::to_string(transfer));
  bool done = false;
  std::string message;
  if (answer == TransferAnswer::kAccept) {
    SqliteStatement update(db_,
                           "UPDATE transfers SET status = 'accepted', resolved_at = ?1 WHERE id = ?2 AND "
                           "status = 'pending'");
    done = update.Bind(Now()).Bind(transfer).Run() && db_.Changes() == 1 &&
           Ledger(movement, sender, "transfer", std::to_string(transfer), -amount) &&
           ChangeBalance(movement, receiver, amount);
    message = "You received " + std::to_string(amount) + " chips.";
  } else {
    const bool reject = answer == TransferAnswer::kReject;
    done = UndoTransfer(movement, transfer, reject ? "rejected" : "cancelled");
    message = reject ? "Request rejected." : "Request cancelled.";
  }
  if (!done || !txn.Commit()) return Outcome::Refused("The request could not be answered.");
  return Outcome::Ok(message, transfer);
}

std::vector<PendingTransfer> Store::PendingTransfersOf(AccountId id) {
  std::lock_guard lock(mutex_);
  std::vector<PendingTransfer> out;
  SqliteStatement query(db_,
                        "SELECT t.id, s.name, r.name, t.amount FROM transfers t JOIN accounts s ON s.id = "
                        "t.sender_id JOIN accounts r ON r.id = t.receiver_id WHERE t.status = 'pending' AND "
                        "(t.sender_id = ?1 OR t.receiver_id = ?1) ORDER BY t.id");
  query.Bind(id);
  while (query.Step())
    out.push_back({query.Int(0), query.Text(1), query.Text(2), query.Int(3)});
  return out;
}

std::optional<PendingTransfer> Store::FindTransfer(TransferId id) {
  std::lock_guard lock(mutex_);
  SqliteStatement query(db_,
                        "SELECT t.id, s.name, r.name, t.amount FROM transfers t JOIN accounts s ON s.id = "
                        "t.sender_id JOIN accounts r ON r.id = t.receiver_id WHERE t.id = ?1");
  if (!query.Bind(id).Step()) return std::nullopt;
  return PendingTransfer{query.Int(0), query.Text(1), query.Text(2), query.Int(3)};
}

// ---------------------------------------------------------------- PIN

PinResult Store::CheckPin(AccountId id, std::int64_t pin) {
  if (pin < 0 || pin > 99'999'999) return {PinStatus::kInvalid, 0, 0};
  const std::string text = std::to_string(pin);
  std::optional<std::string> hash;
  {
    std::lock_guard lock(mutex_);
    SqliteStatement query(db_, "SELECT pin_hash, pin_locked_until FROM accounts WHERE id = ?1");
    if (!query.Bind(id).Step()) return {PinStatus::kInvalid, 0, 0};
    const std::int64_t lockedUntil = query.Int(1);
    if (lockedUntil > Now()) return {PinStatus::kLocked, 0, lockedUntil - Now()};
    if (!query.IsNull(0)) hash = query.Text(0);
  }
  if (!hash) {
    // The first PIN an account gives becomes its PIN.
    const auto fresh = pinHasher_.Hash(text);
    if (!fresh) return {PinStatus::kInvalid, 0, 0};
    std::lock_guard lock(mutex_);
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
  if (failures >= options_.pinMaxAttempts) {
    SqliteStatement lockOut(db_, "UPDATE accounts SET pin_failures = 0, pin_locked_until = ?1 WHERE id = ?2");
    lockOut.Bind(Now() + options_.pinLockSeconds).Bind(id).Run();
    spdlog::warn("store: account {} locked out of transfers after {} wrong PINs", id, failures);
    return {PinStatus::kLocked, 0, options_.pinLockSeconds};
  }
  return {PinStatus::kWrong, options_.pinMaxAttempts - failures, 0};
}

// ---------------------------------------------------------------- bonus, videos, tips

DailyBonusResult Store::ClaimDailyBonus(AccountId id, const std::vector<std::int64_t>& schedule,
                                        std::int64_t offsetSeconds) {
  DailyBonusResult result;
  std::lock_guard lock(mutex_);
  Transaction txn(db_);
  SqliteStatement query(db_,
                        "SELECT bonus_last_claim, bonus_last_offset, bonus_day, balance FROM accounts "
                        "WHERE id = ?1 AND deleted_at IS NULL");
  if (!txn.Ok() || !query.Bind(id).Step()) return result;
  const std::int64_t now = Now();
  const std::int64_t today = DayAt(now, offsetSeconds);
  const int lastDay = static_cast<int>(query.Int(2));
  result.balance = query.Int(3);
  result.currentDay = lastDay;
  int day = 1;
  if (!query.IsNull(0)) {
    const std::int64_t last = query.Int(0);
    const std::int64_t lastOffset = query.Int(1);
    // The day must have turned both in today's zone and in the zone of the last claim, so that moving the
    // clock's zone back and forth never pays twice in one day.
    if (today <= DayAt(last, offsetSeconds) || DayAt(now, lastOffset) <= DayAt(last, lastOffset))
      return result;
    const bool consecutive = today == DayAt(last, offsetSeconds) + 1;
    const int length = static_cast<int>(schedule.size());
    day = consecutive && length > 0 ? lastDay % length + 1 : 1;
  }
  if (schedule.empty()) return result;
  const std::int64_t bonus =
      std::clamp<std::int64_t>(schedule[static_cast<std::size_t>(day - 1)], 0, kMaxChips);
  const auto movement = BeginMovement("bonus", std::to_string(today));
  if (bonus > 0 &&
      (!ChangeBalance(movement, id, bonus) || !Source(movement, ChipSource::kDailyBonus, -bonus)))
    return result;
  SqliteStatement mark(db_,
                       "UPDATE accounts SET bonus_last_claim = ?1, bonus_last_offset = ?2, bonus_day = ?3 "
                       "WHERE id = ?4");
  SqliteStatement history(
      db_,
      "INSERT OR REPLACE INTO bonus_days(account_id, local_day, schedule_day, amount, claimed_at) "
      "VALUES(?1, ?2, ?3, ?4, ?5)");
  if (!mark.Bind(now).Bind(offsetSeconds).Bind(day).Bind(id).Run() ||
      !history.Bind(id).Bind(today).Bind(day).Bind(bonus).Bind(now).Run() || !txn.Commit())
    return result;
  result.credited = true;
  result.bonus = bonus;
  result.currentDay = day;
  result.balance += bonus;
  return result;
}

VideoResult Store::Video(AccountId id, std::int64_t localDay, int maxPerDay, std::int64_t reward, bool seen) {
  VideoResult result;
  std::lock_guard lock(mutex_);
  Transaction txn(db_);
  SqliteStatement query(
      db_,
      "SELECT a.balance, COALESCE((SELECT watched FROM video_counts WHERE account_id = a.id "
      "AND local_day = ?2), 0) FROM accounts a WHERE a.id = ?1 AND a.deleted_at IS NULL");
  if (!txn.Ok() || !query.Bind(id).Bind(localDay).Step()) return result;
  result.balance = query.Int(0);
  int watched = static_cast<int>(query.Int(1));
  if (seen && watched < maxPerDay) {
    const std::int64_t pay = std::clamp<std::int64_t>(reward, 0, kMaxChips);
    const auto movement = BeginMovement("video", std::to_string(localDay));
    SqliteStatement count(db_,
                          "INSERT INTO video_counts(account_id, local_day, watched) VALUES(?1, ?2, 1) "
                          "ON CONFLICT(account_id, local_day) DO UPDATE SET watched = watched + 1");
    if ((pay == 0 ||
         (ChangeBalance(movement, id, pay) && Source(movement, ChipSource::kVideoReward, -pay))) &&
        count.Bind(id).Bind(localDay).Run() && txn.Commit()) {
      ++watched;
      result.reward = pay;
      result.balance += pay;
    }
  }
  result.remaining = std::max(0, maxPerDay - watched);
  return result;
}

Outcome Store::Tip(AccountId id, std::int64_t amount) {
  if (!ValidAmount(amount)) return Outcome::Refused("A tip must be more than zero.");
  std::lock_guard lock(mutex_);
  Transaction txn(db_);
  if (!txn.Ok()) return Outcome::Refused("The store is busy; try again.");
  const auto movement = BeginMovement("tip", std::to_string(id));
  if (!ChangeBalance(movement, id, -amount))
    return Outcome::Refused("Not enough chips for a tip of " + std::to_string(amount) + ".");
  if (!Source(movement, ChipSource::kDealerTip, amount) || !txn.Commit())
    return Outcome::Refused("The tip could not be given.");
  return Outcome::Ok();
}

// ---------------------------------------------------------------- contests

std::vector<ContestStanding> Store::Standings(std::int64_t contestId, int limit) {
  std::lock_guard lock(mutex_);
  std::vector<ContestStanding> out;
  SqliteStatement query(
      db_,
      "SELECT s.account_id, a.name, a.display_name, s.score, COALESCE(p.amount, 0) FROM "
      "contest_scores s JOIN accounts a ON a.id = s.account_id AND a.deleted_at IS NULL "
      "LEFT JOIN contest_prizes p ON p.contest_id = s.contest_id AND p.account_id = s.account_id "
      "WHERE s.contest_id = ?1 ORDER BY s.score DESC, s.account_id ASC LIMIT ?2");
  query.Bind(contestId).Bind(limit);
  while (query.Step()) {
    out.push_back({query.Int(0), query.Text(1), query.Text(2), static_cast<int>(out.size()) + 1, query.Int(3),
                   query.Int(4)});
  }
  return out;
}

std::optional<ContestStanding> Store::StandingOf(std::int64_t contestId, AccountId id) {
  std::lock_guard lock(mutex_);
  SqliteStatement query(
      db_,
      "SELECT a.name, a.display_name, s.score, COALESCE(p.amount, 0), (SELECT COUNT(*) FROM contest_scores o "
      "JOIN accounts oa ON oa.id = o.account_id AND oa.deleted_at IS NULL WHERE o.contest_id = s.contest_id "
      "AND "
      "(o.score > s.score OR (o.score = s.score AND o.account_id < s.account_id))) FROM contest_scores s "
      "JOIN "
      "accounts a ON a.id = s.account_id LEFT JOIN contest_prizes p ON p.contest_id = s.contest_id AND "
      "p.account_id = s.account_id WHERE s.contest_id = ?1 AND s.account_id = ?2");
  if (!query.Bind(contestId).Bind(id).Step()) return std::nullopt;
  return ContestStanding{id,           query.Text(0), query.Text(1), static_cast<int>(query.Int(4)) + 1,
                         query.Int(2), query.Int(3)};
}

bool Store::AwardContest(std::int64_t contestId, const std::vector<std::int64_t>& prizes) {
  const auto top = Standings(contestId, static_cast<int>(prizes.size()));
  std::lock_guard lock(mutex_);
  Transaction txn(db_);
  SqliteStatement once(db_, "INSERT OR IGNORE INTO contest_awards(contest_id, awarded_at) VALUES(?1, ?2)");
  if (!txn.Ok() || !once.Bind(contestId).Bind(Now()).Run() || db_.Changes() != 1) return false;
  for (const auto& standing : top) {
    const std::int64_t prize =
        std::clamp<std::int64_t>(prizes[static_cast<std::size_t>(standing.rank - 1)], 0, kMaxChips);
    if (prize == 0) continue;
    const auto movement = BeginMovement("prize", std::to_string(contestId));
    SqliteStatement record(
        db_, "INSERT INTO contest_prizes(contest_id, account_id, rank, amount) VALUES(?1, ?2, ?3, ?4)");
    if (!ChangeBalance(movement, standing.account, prize) ||
        !Source(movement, ChipSource::kContestPrize, -prize) ||
        !record.Bind(contestId).Bind(standing.account).Bind(standing.rank).Bind(prize).Run())
      return false;
  }
  if (!txn.Commit()) return false;
  spdlog::info("store: contest {} awarded to {} players", contestId, top.size());
  return true;
}

bool Store::IsAwarded(std::int64_t contestId) {
  std::lock_guard lock(mutex_);
  SqliteStatement query(db_, "SELECT 1 FROM contest_awards WHERE contest_id = ?1");
  return query.Bind(contestId).Step();
}

std::optional<ContestPrize> Store::TakeUnannouncedPrize(AccountId id) {
  std::lock_guard lock(mutex_);
  Transaction txn(db_);
  SqliteStatement query(
      db_,
      "SELECT contest_id, rank, amount FROM contest_prizes WHERE account_id = ?1 AND announced = 0 "
      "ORDER BY contest_id LIMIT 1");
  if (!txn.Ok() || !query.Bind(id).Step()) return std::nullopt;
  ContestPrize prize{query.Int(0), static_cast<int>(query.Int(1)), query.Int(2)};
  SqliteStatement mark(db_,
                       "UPDATE contest_prizes SET announced = 1 WHERE contest_id = ?1 AND account_id = ?2");
  if (!mark.Bind(prize.contestId).Bind(id).Run() || !txn.Commit()) return std::nullopt;
  return prize;
}

// ---------------------------------------------------------------- proof

std::int64_t Store::ChipsInCirculation() {
  std::lock_guard lock(mutex_);
  return CirculationLocked();
}

std::int64_t Store::CirculationLocked() {
  SqliteStatement query(
      db_,
      "SELECT (SELECT COALESCE(SUM(balance), 0) FROM accounts) + (SELECT COALESCE(SUM(amount), 0) "
      "FROM stakes) + (SELECT COALESCE(SUM(amount), 0) FROM transfers WHERE status = 'pending')");
  return query.Step() ? query.Int(0) : -1;
}

bool Store::CheckLedger(std::ostream& out) {
  std::lock_guard lock(mutex_);
  // One read transaction, so that a running server's commits cannot fall between two of the checks.
  db_.Execute("BEGIN");
  const std::int64_t circulation = CirculationLocked();
  int problems = 0;
  auto problem = [&](const std::string& text) {
    ++problems;
    out << "problem: " << text << "\n";
  };
  auto scalar = [&](const char* sql) {
    SqliteStatement query(db_, sql);
    return query.Step() ? query.Int(0) : -1;
  };
  // Each check sums the ledger once per kind of holder and compares in memory: linear in its size.
  {
    std::map<std::int64_t, std::pair<std::int64_t, std::int64_t>> balances;  // held, booked
    SqliteStatement held(db_, "SELECT id, balance FROM accounts");
    while (held.Step())
      balances[held.Int(0)].first = held.Int(1);
    SqliteStatement booked(
        db_, "SELECT account_id, SUM(delta) FROM ledger WHERE holder = 'balance' GROUP BY account_id");
    while (booked.Step())
      balances[booked.Int(0)].second = booked.Int(1);
    for (const auto& [id, amounts] : balances) {
      if (amounts.first != amounts.second || amounts.first < 0) {
        problem("account " + std::to_string(id) + " holds " + std::to_string(amounts.first) +
                " but its ledger sums to " + std::to_string(amounts.second));
      }
    }
  }
  {
    std::map<std::pair<std::int64_t, std::string>, std::pair<std::int64_t, std::int64_t>>
        stakes;  // held, booked
    SqliteStatement held(db_, "SELECT account_id, table_key, amount FROM stakes");
    while (held.Step())
      stakes[{held.Int(0), held.Text(1)}].first = held.Int(2);
    SqliteStatement booked(
        db_,
        "SELECT account_id, holder_ref, SUM(delta) FROM ledger WHERE holder = 'table' GROUP BY "
        "account_id, holder_ref");
    while (booked.Step())
      stakes[{booked.Int(0), booked.Text(1)}].second = booked.Int(2);
    for (const auto& [key, amounts] : stakes) {
      if (amounts.first != amounts.second || amounts.first < 0) {
        problem("account " + std::to_string(key.first) + " has " + std::to_string(amounts.first) +
                " at table " + key.second + " but its ledger sums to " + std::to_string(amounts.second));
      }
    }
  }
  {
    std::map<std::string, std::pair<std::int64_t, std::int64_t>> transfers;  // held, booked
    std::map<std::string, bool> exists;
    SqliteStatement held(db_,
                         "SELECT id, CASE WHEN status = 'pending' THEN amount ELSE 0 END FROM transfers");
    while (held.Step()) {
      const auto id = std::to_string(held.Int(0));
      transfers[id].first = held.Int(1);
      exists[id] = true;
    }
    SqliteStatement booked(
        db_, "SELECT holder_ref, SUM(delta) FROM ledger WHERE holder = 'transfer' GROUP BY holder_ref");
    while (booked.Step())
      transfers[booked.Text(0)].second = booked.Int(1);
    for (const auto& [id, amounts] : transfers) {
      if (!exists[id]) {
        problem("ledger rows name transfer " + id + ", which does not exist");
      } else if (amounts.first != amounts.second) {
        problem("transfer " + id + " holds " + std::to_string(amounts.first) + " but its ledger sums to " +
                std::to_string(amounts.second));
      }
    }
  }
  {
    SqliteStatement query(
        db_, "SELECT movement_id, SUM(delta) FROM ledger GROUP BY movement_id HAVING SUM(delta) <> 0");
    while (query.Step()) {
      problem("movement " + std::to_string(query.Int(0)) + " creates " + std::to_string(query.Int(1)) +
              " chips from nothing");
    }
  }
  {
    const auto misfiled =
        scalar("SELECT COUNT(*) FROM ledger WHERE (holder = 'source') <> (account_id IS NULL)");
    if (misfiled != 0) problem(std::to_string(misfiled) + " ledger rows mix up sources and accounts");
  }
  std::int64_t issued = 0;
  {
    SqliteStatement query(
        db_,
        "SELECT holder_ref, -SUM(delta) FROM ledger WHERE holder = 'source' GROUP BY holder_ref "
        "ORDER BY holder_ref");
    while (query.Step()) {
      const std::string source = query.Text(0);
      const std::int64_t net = query.Int(1);
      issued += net;
      out << "source " << source << ": " << (net >= 0 ? "created " : "destroyed ") << (net >= 0 ? net : -net)
          << "\n";
      if (!ChipSource::IsNamed(source)) problem("chips moved by an unknown source \"" + source + "\"");
    }
  }
  out << "accounts: " << scalar("SELECT COUNT(*) FROM accounts") << "\n";
  out << "movements: " << scalar("SELECT COUNT(*) FROM movements") << "\n";
  out << "ledger rows: " << scalar("SELECT COUNT(*) FROM ledger") << "\n";
  out << "chips in circulation: " << circulation << "\n";
  out << "chips issued by sources: " << issued << "\n";
  if (issued != circulation)
    problem("the sources issued " + std::to_string(issued) + " chips but " + std::to_string(circulation) +
            " are held");
  {
    SqliteStatement query(
        db_,
        "SELECT account_id, table_key, table_view, stake FROM stake_audit ORDER BY table_key, account_id");
    while (query.Step()) {
      problem("at the last shutdown table " + query.Text(1) + " showed " + std::to_string(query.Int(2)) +
              " chips of account " + std::to_string(query.Int(0)) + " but the store held " +
              std::to_string(query.Int(3)));
    }
  }
  db_.Execute("COMMIT");
  if (problems == 0) {
    out << "ledger OK\n";
    return true;
  }
  out << "ledger INCONSISTENT: " << problems << " problem(s)\n";
  return false;
}

}  // namespace server::store
