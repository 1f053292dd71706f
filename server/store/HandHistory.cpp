/*
 * Stores finished hands and reads them back with their players. A hand is one hand_history row
 * plus a hand_players row for each distinct account, written by InsertLocked. The public readers
 * take the mutex and pass a FROM fragment, its parameter count and a binder to ReadLocked, which
 * builds and runs the query.
 */
#include "server/store/HandHistory.h"

#include "server/store/SqliteStatement.h"

namespace server::store {

namespace {

// ReadLocked reads these by position and appends its fragment directly, hence the trailing space.
constexpr const char* kColumns =
    "SELECT h.id, h.table_key, h.table_name, h.hand_id, h.finished_at, h.record ";

}  // namespace

HandHistory::HandHistory(StoreContext& context) : context_(context), db_(context.db), mutex_(context.mutex) {}

// The id and finish time inside entry are not used: the database assigns the one and the store's
// clock gives the other.
bool HandHistory::InsertLocked(const HandHistoryEntry& entry) {
  SqliteStatement insert(db_,
                         "INSERT INTO hand_history(table_key, table_name, hand_id, finished_at, record) "
                         "VALUES(?1, ?2, ?3, ?4, ?5)");
  if (!insert.Bind(entry.tableKey)
           .Bind(entry.tableName)
           .Bind(entry.handId)
           .Bind(context_.Now())
           .Bind(entry.record)
           .Run())
    return false;
  // Read before the player rows are inserted, which could change it.
  const std::int64_t id = db_.LastInsertId();
  for (const AccountId account : entry.accounts) {
    SqliteStatement player(db_, "INSERT OR IGNORE INTO hand_players(account_id, history_id) VALUES(?1, ?2)");
    if (!player.Bind(account).Bind(id).Run()) return false;
  }
  return true;
}

// The count in parameters must equal the placeholders in from, since the limit takes the next
// number: OfTable passes 2, so its limit is ?3. Values are bound in call order, so bind has to run
// before the limit is bound.
std::vector<HandHistoryEntry> HandHistory::ReadLocked(const char* from, int parameters,
                                                      const std::function<void(SqliteStatement&)>& bind,
                                                      int limit) {
  // `from` is one of this file's own fragments; what the caller gave is only ever bound.
  SqliteStatement query(
      db_, std::string(kColumns) + from + " ORDER BY h.id DESC LIMIT ?" + std::to_string(parameters + 1));
  if (bind) bind(query);
  query.Bind(limit);
  std::vector<HandHistoryEntry> out;
  while (query.Step())
    out.push_back(
        {query.Int(0), query.Text(1), query.Text(2), query.Int(3), query.Int(4), {}, query.Text(5)});
  // Players are fetched in a second pass, with one more query for each hand returned.
  for (auto& entry : out) {
    SqliteStatement players(db_,
                            "SELECT account_id FROM hand_players WHERE history_id = ?1 ORDER BY account_id");
    players.Bind(entry.id);
    while (players.Step())
      entry.accounts.push_back(players.Int(0));
  }
  return out;
}

std::vector<HandHistoryEntry> HandHistory::OfAccount(AccountId account, int limit) {
  std::lock_guard lock(mutex_);
  return ReadLocked(
      "FROM hand_players p JOIN hand_history h ON h.id = p.history_id WHERE p.account_id = ?1", 1,
      [&](SqliteStatement& q) { q.Bind(account); }, limit);
}

std::vector<HandHistoryEntry> HandHistory::OfTable(const std::string& table, int limit) {
  std::lock_guard lock(mutex_);
  return ReadLocked(
      "FROM hand_history h WHERE h.table_key = ?1 OR h.table_name = ?2", 2,
      [&](SqliteStatement& q) { q.Bind(table).Bind(table); }, limit);
}

std::vector<HandHistoryEntry> HandHistory::Latest(int limit) {
  std::lock_guard lock(mutex_);
  return ReadLocked("FROM hand_history h", 0, {}, limit);
}

std::optional<HandHistoryEntry> HandHistory::Find(std::int64_t id) {
  std::lock_guard lock(mutex_);
  auto found = ReadLocked(
      "FROM hand_history h WHERE h.id = ?1", 1, [&](SqliteStatement& q) { q.Bind(id); }, 1);
  if (found.empty()) return std::nullopt;
  // front() is an lvalue, so without the move the whole entry, record included, would be copied.
  return std::move(found.front());
}

}  // namespace server::store
