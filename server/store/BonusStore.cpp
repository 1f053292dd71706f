/*
 * Pays the daily bonus and the video reward, each in one transaction under the store's mutex. A
 * claim reads the account's last claim, decides whether the day has turned, then credits the
 * balance against a source and records the claim, so chips and record are committed together. The
 * payment enters the returned result only after Commit; on an earlier exit the result holds just
 * what had been read.
 */
#include "server/store/BonusStore.h"

#include <algorithm>

#include "server/store/SqliteStatement.h"
#include "server/store/StoreTransaction.h"

namespace server::store {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// C++ division rounds toward zero, which would merge the days on both sides of zero: -1 / 86400
// gives 0, corrected here to -1.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The number of the local day: 82800 seconds with an offset of 7200 gives 90000, which is day 1,
// though UTC is still on day 0.
std::int64_t DayAt(std::int64_t utcSeconds, std::int64_t offsetSeconds) {
  return FloorDiv(utcSeconds + offsetSeconds, kSecondsPerDay);
}

}  // namespace

BonusStore::BonusStore(StoreContext& context, ChipMovements& movements)
    : context_(context), db_(context.db), mutex_(context.mutex), movements_(movements) {}

DailyBonusResult BonusStore::ClaimDailyBonus(AccountId id, const std::vector<std::int64_t>& schedule,
                                             std::int64_t offsetSeconds) {
  DailyBonusResult result;
  std::lock_guard lock(mutex_);
  StoreTransaction txn(db_);
  SqliteStatement query(db_,
                        "SELECT bonus_last_claim, bonus_last_offset, bonus_day, balance FROM accounts "
                        "WHERE id = ?1 AND deleted_at IS NULL");
  if (!txn.Ok() || !query.Bind(id).Step()) return result;
  const std::int64_t now = context_.Now();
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
    // A claim on the very next day moves one step and wraps: with 7 entries, day 3 leads to 4 and
    // day 7 to 7 % 7 + 1 = 1. A missed day starts over at 1. The length test keeps an empty
    // schedule out of the modulo.
    day = consecutive && length > 0 ? lastDay % length + 1 : 1;
  }
  if (schedule.empty()) return result;
  const std::int64_t bonus =
      std::clamp<std::int64_t>(schedule[static_cast<std::size_t>(day - 1)], 0, kMaxChips);
  const auto movement = movements_.Begin("bonus", std::to_string(today));
  // A zero bonus moves no chips but still marks the day as claimed.
  if (bonus > 0 && (!movements_.ChangeBalance(movement, id, bonus) ||
                    !movements_.Source(movement, ChipSource::kDailyBonus, -bonus)))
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

// With seen false this only reports the balance and the videos left. The counter is keyed by
// localDay exactly as the caller gives it.
VideoResult BonusStore::Video(AccountId id, std::int64_t localDay, int maxPerDay, std::int64_t reward,
                              bool seen) {
  VideoResult result;
  std::lock_guard lock(mutex_);
  StoreTransaction txn(db_);
  SqliteStatement query(
      db_,
      "SELECT a.balance, COALESCE((SELECT watched FROM video_counts WHERE account_id = a.id "
      "AND local_day = ?2), 0) FROM accounts a WHERE a.id = ?1 AND a.deleted_at IS NULL");
  if (!txn.Ok() || !query.Bind(id).Bind(localDay).Step()) return result;
  result.balance = query.Int(0);
  int watched = static_cast<int>(query.Int(1));
  if (seen && watched < maxPerDay) {
    const std::int64_t pay = std::clamp<std::int64_t>(reward, 0, kMaxChips);
    const auto movement = movements_.Begin("video", std::to_string(localDay));
    SqliteStatement count(db_,
                          "INSERT INTO video_counts(account_id, local_day, watched) VALUES(?1, ?2, 1) "
                          "ON CONFLICT(account_id, local_day) DO UPDATE SET watched = watched + 1");
    // Payment and count commit together; if either fails, the result shows no reward and watched
    // keeps its old value.
    if ((pay == 0 || (movements_.ChangeBalance(movement, id, pay) &&
                      movements_.Source(movement, ChipSource::kVideoReward, -pay))) &&
        count.Bind(id).Bind(localDay).Run() && txn.Commit()) {
      ++watched;
      result.reward = pay;
      result.balance += pay;
    }
  }
  // The floor matters when the limit drops during a day: 5 watched under a limit of 3 gives 0, not
  // -2.
  result.remaining = std::max(0, maxPerDay - watched);
  return result;
}

}  // namespace server::store
