/*
 * Proves that the stored chips add up, by summing the ledger's rows and comparing them with the
 * balances, stakes and pending transfers they should explain. CheckLedger makes the comparisons in
 * one transaction under the store's mutex, writes each mismatch to the stream as it is found and
 * ends with a verdict. ChipsInCirculation takes the same mutex for the total alone; both get that
 * total from CirculationLocked, which expects the lock to be held already.
 */
#include "server/store/LedgerProof.h"

#include <map>
#include <ostream>
#include <utility>

#include "server/store/SqliteStatement.h"
#include "server/store/StakeAudit.h"

namespace server::store {

LedgerProof::LedgerProof(StoreContext& context, StakeAudit& audit)
    : db_(context.db), mutex_(context.mutex), audit_(audit) {}

std::int64_t LedgerProof::ChipsInCirculation() {
  std::lock_guard lock(mutex_);
  return CirculationLocked();
}

// Takes no lock: std::mutex is not recursive, so CheckLedger, which already holds it, must come
// here and not through ChipsInCirculation. SUM over no rows is NULL and would make the whole sum
// NULL, hence each COALESCE. A result of -1 means the query gave no row.
std::int64_t LedgerProof::CirculationLocked() {
  SqliteStatement query(
      db_,
      "SELECT (SELECT COALESCE(SUM(balance), 0) FROM accounts) + (SELECT COALESCE(SUM(amount), 0) "
      "FROM stakes) + (SELECT COALESCE(SUM(amount), 0) FROM transfers WHERE status = 'pending')");
  return query.Step() ? query.Int(0) : -1;
}

bool LedgerProof::CheckLedger(std::ostream& out) {
  std::lock_guard lock(mutex_);
  // One read transaction, so that a running server's commits cannot fall between two of the checks.
  db_.Execute("BEGIN");
  const std::int64_t circulation = CirculationLocked();
  int problems = 0;
  // Reporting and counting go together, so a check that reports through this lambda also turns the
  // final verdict to false.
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
    // operator[] starts a missing half at zero, so either side may lack the account. A balance of
    // 500 without ledger rows becomes {500, 0} and is reported; a new account with neither chips
    // nor rows is {0, 0} and passes.
    std::map<std::int64_t, std::pair<std::int64_t, std::int64_t>> balances;  // held, booked
    SqliteStatement held(db_, "SELECT id, balance FROM accounts");
    while (held.Step())
      balances[held.Int(0)].first = held.Int(1);
    SqliteStatement booked(
        db_, "SELECT account_id, SUM(delta) FROM ledger WHERE holder = 'balance' GROUP BY account_id");
    while (booked.Step())
      balances[booked.Int(0)].second = booked.Int(1);
    for (const auto& [id, amounts] : balances) {
      // The sign is tested as well, because a negative balance is wrong even when the ledger
      // agrees with it.
      if (amounts.first != amounts.second || amounts.first < 0) {
        problem("account " + std::to_string(id) + " holds " + std::to_string(amounts.first) +
                " but its ledger sums to " + std::to_string(amounts.second));
      }
    }
  }
  {
    // The key is the pair of account and table, since one account may have stakes at several
    // tables. On 'table' rows holder_ref carries the table key.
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
    // Ledger rows also add entries to the transfers map, so this second map records which ids came
    // from the transfers table itself.
    std::map<std::string, bool> exists;
    // Only a pending transfer holds chips. One of 300 must have ledger rows summing to 300 while
    // pending, and to 0 once it is settled, when the 300 has moved out again.
    SqliteStatement held(db_,
                         "SELECT id, CASE WHEN status = 'pending' THEN amount ELSE 0 END FROM transfers");
    while (held.Step()) {
      // The id becomes text because the ledger names its transfer in holder_ref, a text column.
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
    // A movement with rows -200 and +200 sums to zero and is filtered out; -200 and +250 would be
    // reported as creating 50.
    SqliteStatement query(
        db_, "SELECT movement_id, SUM(delta) FROM ledger GROUP BY movement_id HAVING SUM(delta) <> 0");
    while (query.Step()) {
      problem("movement " + std::to_string(query.Int(0)) + " creates " + std::to_string(query.Int(1)) +
              " chips from nothing");
    }
  }
  {
    // Source rows must have no account and other rows must have one. A failed query gives -1,
    // which is not zero either and so is reported too.
    const auto misfiled =
        scalar("SELECT COUNT(*) FROM ledger WHERE (holder = 'source') <> (account_id IS NULL)");
    if (misfiled != 0) problem(std::to_string(misfiled) + " ledger rows mix up sources and accounts");
  }
  std::int64_t issued = 0;
  {
    // Source rows are negative for chips created, so the sum is negated: -1000 in the ledger reads
    // as "created 1000".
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
      // An unknown source is reported but still counted in issued, so the comparison of totals
      // below covers its chips too.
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
  // These findings count as problems, so a disagreement at the last shutdown fails the check even
  // when every sum above matches.
  for (const auto& found : audit_.FindingsLocked()) {
    problem("at the last shutdown table " + found.tableKey + " showed " + std::to_string(found.tableView) +
            " chips of account " + std::to_string(found.account) + " but the store held " +
            std::to_string(found.stake));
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
