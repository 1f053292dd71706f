/*
 * Moves chips between accounts' balances and their stakes at tables, and books finished hands
 * against those stakes. Each method takes the shared mutex for its SQL; the ones that write also
 * open a transaction, started after the lock. A change first calls movements_.Begin and passes the
 * movement it gets to every ChangeBalance, ChangeStake or Source call, so the two sides of a
 * transfer are booked together. Any return before Commit leaves the rollback to the transaction's
 * destructor, which runs while the mutex is still held.
 */
#include "server/store/StakeStore.h"

#include <spdlog/spdlog.h>

#include <tuple>

#include "server/store/ContestStore.h"
#include "server/store/HandHistory.h"
#include "server/store/SqliteStatement.h"
#include "server/store/StoreTransaction.h"

namespace server::store {

StakeStore::StakeStore(StoreContext& context, ChipMovements& movements, ContestStore& contests,
                       HandHistory& history)
    : context_(context),
      db_(context.db),
      mutex_(context.mutex),
      movements_(movements),
      contests_(contests),
      history_(history) {}

// The balance is debited before the stake is credited, so a player short of chips gets that reason
// and the stake is not touched. If the stake or the commit fails, the debit is rolled back with
// it.
Outcome StakeStore::BuyIn(AccountId id, const std::string& tableKey, std::int64_t amount) {
  if (!ValidAmount(amount) || tableKey.empty()) return Outcome::Refused("Nothing to bring to the table.");
  std::lock_guard lock(mutex_);
  StoreTransaction txn(db_);
  if (!txn.Ok()) return Outcome::Refused("The store is busy; try again.");
  const auto movement = movements_.Begin("buy-in", tableKey);
  if (!movements_.ChangeBalance(movement, id, -amount)) return Outcome::Refused("Not enough chips.");
  if (!movements_.ChangeStake(movement, id, tableKey, amount, false) || !txn.Commit())
    return Outcome::Refused("The chips could not be brought to the table.");
  return Outcome::Ok();
}

Outcome StakeStore::CashOut(AccountId id, const std::string& tableKey, std::int64_t amount) {
  // Zero is answered before ValidAmount, so leaving a table with nothing succeeds without a lock,
  // a transaction or a movement.
  if (amount == 0) return Outcome::Ok();
  if (!ValidAmount(amount)) return Outcome::Refused("Nothing to take from the table.");
  std::lock_guard lock(mutex_);
  StoreTransaction txn(db_);
  if (!txn.Ok()) return Outcome::Refused("The store is busy; try again.");
  const auto movement = movements_.Begin("cash-out", tableKey);
  // The stake goes down first here, the reverse of BuyIn, because the stake is the side that can
  // run short.
  if (!movements_.ChangeStake(movement, id, tableKey, -amount, false))
    return Outcome::Refused("The table does not hold that many of your chips.");
  if (!movements_.ChangeBalance(movement, id, amount) || !txn.Commit())
    return Outcome::Refused("The chips could not be taken from the table.");
  return Outcome::Ok();
}

std::int64_t StakeStore::StakeOf(AccountId id, const std::string& tableKey) {
  std::lock_guard lock(mutex_);
  SqliteStatement query(db_, "SELECT amount FROM stakes WHERE account_id = ?1 AND table_key = ?2");
  // An account without a row at this table reads as a stake of 0, not as an error.
  return query.Bind(id).Bind(tableKey).Step() ? query.Int(0) : 0;
}

std::vector<Stake> StakeStore::Stakes() {
  std::lock_guard lock(mutex_);
  std::vector<Stake> out;
  SqliteStatement query(db_,
                        "SELECT account_id, table_key, amount FROM stakes ORDER BY table_key, account_id");
  while (query.Step())
    out.push_back({query.Int(0), query.Text(1), query.Int(2)});
  return out;
}

std::vector<Stake> StakeStore::StakesAt(const std::string& tableKey) {
  std::lock_guard lock(mutex_);
  std::vector<Stake> out;
  SqliteStatement query(db_,
                        "SELECT account_id, amount FROM stakes WHERE table_key = ?1 ORDER BY account_id");
  query.Bind(tableKey);
  while (query.Step())
    out.push_back({query.Int(0), tableKey, query.Int(1)});
  return out;
}

// Rebuilds past stakes from the ledger rather than from the stakes table, which has only the
// current amount. With table rows of +1000 at movement 5, -200 at hand movement 8 and +350 at hand
// movement 11, the two hands give 800 and 1150. A hand booked before the account's first row there
// gives 0 through COALESCE.
std::vector<StakeAfterHand> StakeStore::StakesAfterHands(AccountId id) {
  std::lock_guard lock(mutex_);
  std::vector<StakeAfterHand> out;
  // The stake after a hand is the sum of the account's rows at that table up to the hand's movement.
  SqliteStatement query(
      db_,
      "SELECT h.table_key, h.hand_id, (SELECT COALESCE(SUM(l.delta), 0) FROM ledger l WHERE "
      "l.account_id = ?1 AND l.holder = 'table' AND l.holder_ref = h.table_key AND "
      "l.movement_id <= h.movement_id) FROM hands h WHERE h.table_key IN (SELECT holder_ref "
      "FROM ledger WHERE account_id = ?1 AND holder = 'table') ORDER BY h.movement_id");
  query.Bind(id);
  while (query.Step())
    out.push_back({query.Text(0), query.Int(1), query.Int(2)});
  return out;
}

Outcome StakeStore::SettleHand(const HandResult& hand, const HandHistoryEntry* history) {
  if (hand.tableKey.empty() || hand.rake < 0 || hand.rake > kMaxChips)
    return Outcome::Refused("A hand needs a table and a rake of zero or more.");
  std::int64_t net = 0;
  // The lines are checked before the lock is taken, so a malformed hand never reaches the
  // database. Two players who each paid 50, one of them winning 95, net 45 - 50 = -5, which fits
  // only a rake of 5.
  for (const auto& line : hand.lines) {
    if (line.paid < 0 || line.won < 0 || line.paid > kMaxChips || line.won > kMaxChips)
      return Outcome::Refused("A hand line holds an impossible amount.");
    net += line.won - line.paid;
  }
  if (net != -hand.rake) return Outcome::Refused("The hand's lines do not balance.");
  std::lock_guard lock(mutex_);
  StoreTransaction txn(db_);
  if (!txn.Ok()) return Outcome::Refused("The store is busy; try again.");
  const std::string reference = hand.tableKey + "#" + std::to_string(hand.handId);
  const auto movement = movements_.Begin("hand", reference);
  // This row is what makes a hand settle at most once. It belongs to the same transaction as the
  // chips, so a hand that fails later loses its row too and can be settled again.
  SqliteStatement once(db_,
                       "INSERT OR IGNORE INTO hands(table_key, hand_id, movement_id) VALUES(?1, ?2, ?3)");
  if (!once.Bind(hand.tableKey).Bind(hand.handId).Bind(movement).Run())
    return Outcome::Refused("The hand could not be recorded.");
  // An ignored duplicate insert changes no row. The count must be read before another statement on
  // this connection overwrites it.
  if (db_.Changes() != 1) return Outcome::Refused("This hand was settled before.");
  for (const auto& line : hand.lines) {
    const std::int64_t delta = line.won - line.paid;
    // A bot has no stake, so its result goes to a source with the same sign: a win of 30 is booked
    // as +30. Player results, bot results and rake then add up to zero. Bots also skip the contest
    // score.
    if (line.account == 0) {
      if (!movements_.Source(movement, ChipSource::kBots, delta))
        return Outcome::Refused("The hand could not be recorded.");
      continue;
    }
    if (!movements_.ChangeStake(movement, line.account, hand.tableKey, delta, true)) {
      spdlog::error("store: hand {} names account {} without the chips it paid", reference, line.account);
      return Outcome::Refused("A player of the hand does not hold what he paid.");
    }
    if (line.contestId > 0) {
      // mutex_ is already held and is not recursive, so this part and the history are called
      // through their Locked methods.
      if (!contests_.AddScoreLocked(line.contestId, line.account, delta))
        return Outcome::Refused("The contest score could not be recorded.");
    }
  }
  if (history && !history_.InsertLocked(*history)) return Outcome::Refused("The hand could not be recorded.");
  if (!movements_.Source(movement, ChipSource::kTableRake, hand.rake) || !txn.Commit())
    return Outcome::Refused("The hand could not be recorded.");
  return Outcome::Ok();
}

int StakeStore::ReturnAllStakes() {
  std::lock_guard lock(mutex_);
  StoreTransaction txn(db_);
  if (!txn.Ok()) return 0;
  std::vector<std::tuple<AccountId, std::string, std::int64_t>> stakes;
  {
    // The rows are copied out and the query's scope ends before the loop below changes the same
    // table.
    SqliteStatement query(db_,
                          "SELECT account_id, table_key, amount FROM stakes ORDER BY account_id, table_key");
    while (query.Step())
      stakes.emplace_back(query.Int(0), query.Text(1), query.Int(2));
  }
  // All stakes go back in one transaction, each under its own movement. One failure undoes the
  // returns before it and gives 0, the same result as having no stakes.
  for (const auto& [id, key, amount] : stakes) {
    const auto movement = movements_.Begin("table return", key);
    if (!movements_.ChangeStake(movement, id, key, -amount, false) ||
        !movements_.ChangeBalance(movement, id, amount)) {
      spdlog::error("store: the stake of account {} at {} could not be returned", id, key);
      return 0;
    }
  }
  if (!txn.Commit()) return 0;
  if (!stakes.empty())
    spdlog::info("store: {} stakes of tables that no longer exist returned", stakes.size());
  return static_cast<int>(stakes.size());
}

// Reading and clearing share one transaction, and the value is handed out only after the commit.
// If clearing fails the caller gets 0 and the stored value stays for the next call.
std::int64_t StakeStore::TakeLastGameDiff(AccountId id) {
  std::lock_guard lock(mutex_);
  StoreTransaction txn(db_);
  SqliteStatement query(db_, "SELECT last_game_diff FROM accounts WHERE id = ?1");
  if (!txn.Ok() || !query.Bind(id).Step()) return 0;
  const std::int64_t diff = query.Int(0);
  if (diff == 0) return 0;
  SqliteStatement reset(db_, "UPDATE accounts SET last_game_diff = 0 WHERE id = ?1");
  if (!reset.Bind(id).Run() || !txn.Commit()) return 0;
  return diff;
}

}  // namespace server::store
