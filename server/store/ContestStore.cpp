/*
 * Ranks contest scores and pays prizes from them. Scores grow through AddScoreLocked, Standings
 * and StandingOf work out ranks from the scores at each read, and AwardContest pays the top
 * places, leaving prize rows that TakeUnannouncedPrize later hands out one at a time. The methods
 * take the mutex themselves, except AddScoreLocked, which relies on its caller's lock.
 */
#include "server/store/ContestStore.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "server/store/SqliteStatement.h"
#include "server/store/StoreTransaction.h"

namespace server::store {

ContestStore::ContestStore(StoreContext& context, ChipMovements& movements)
    : context_(context), db_(context.db), mutex_(context.mutex), movements_(movements) {}

// The rank is the row's position, so ties get different ranks, the lower account id first. Deleted
// accounts are left out and the places below them move up.
std::vector<ContestStanding> ContestStore::Standings(std::int64_t contestId, int limit) {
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

// Counts the players ahead by the same order as Standings: with scores of 50 for id 3 and 40 for
// ids 5 and 9, account 9 has two ahead and ranks 3.
std::optional<ContestStanding> ContestStore::StandingOf(std::int64_t contestId, AccountId id) {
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

bool ContestStore::AwardContest(std::int64_t contestId, const std::vector<std::int64_t>& prizes) {
  // Called before locking, because Standings takes the same mutex.
  const auto top = Standings(contestId, static_cast<int>(prizes.size()));
  std::lock_guard lock(mutex_);
  StoreTransaction txn(db_);
  // This row is the claim on the contest: when it already exists, nothing is inserted, Changes is
  // not 1 and no prize is paid again.
  SqliteStatement once(db_, "INSERT OR IGNORE INTO contest_awards(contest_id, awarded_at) VALUES(?1, ?2)");
  if (!txn.Ok() || !once.Bind(contestId).Bind(context_.Now()).Run() || db_.Changes() != 1) return false;
  for (const auto& standing : top) {
    // Standings was limited to the number of prizes, so rank - 1 is a valid index: rank 1 takes
    // prizes[0].
    const std::int64_t prize =
        std::clamp<std::int64_t>(prizes[static_cast<std::size_t>(standing.rank - 1)], 0, kMaxChips);
    // A place without a prize gets no row and so no announcement.
    if (prize == 0) continue;
    const auto movement = movements_.Begin("prize", std::to_string(contestId));
    SqliteStatement record(
        db_, "INSERT INTO contest_prizes(contest_id, account_id, rank, amount) VALUES(?1, ?2, ?3, ?4)");
    // One failed payment, such as to a winner who would pass kMaxChips, ends the whole award
    // before Commit instead of skipping that winner.
    if (!movements_.ChangeBalance(movement, standing.account, prize) ||
        !movements_.Source(movement, ChipSource::kContestPrize, -prize) ||
        !record.Bind(contestId).Bind(standing.account).Bind(standing.rank).Bind(prize).Run())
      return false;
  }
  if (!txn.Commit()) return false;
  spdlog::info("store: contest {} awarded to {} players", contestId, top.size());
  return true;
}

bool ContestStore::IsAwarded(std::int64_t contestId) {
  std::lock_guard lock(mutex_);
  SqliteStatement query(db_, "SELECT 1 FROM contest_awards WHERE contest_id = ?1");
  return query.Bind(contestId).Step();
}

// The prize is returned only once its mark is committed, so the next call moves on to the next
// one, lowest contest id first. A player with three prizes needs three calls.
std::optional<ContestPrize> ContestStore::TakeUnannouncedPrize(AccountId id) {
  std::lock_guard lock(mutex_);
  StoreTransaction txn(db_);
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

// The first result inserts the row with one hand; later ones add to it. A delta of 0 still counts
// as a hand.
bool ContestStore::AddScoreLocked(std::int64_t contestId, AccountId id, std::int64_t delta) {
  SqliteStatement score(
      db_,
      "INSERT INTO contest_scores(contest_id, account_id, score, hands) VALUES(?1, ?2, ?3, 1) "
      "ON CONFLICT(contest_id, account_id) DO UPDATE SET score = score + ?3, hands = hands + 1");
  return score.Bind(contestId).Bind(id).Bind(delta).Run();
}

}  // namespace server::store
