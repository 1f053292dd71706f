#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "server/store/ChipMovements.h"
#include "server/store/StoreContext.h"
#include "server/store/StoreRecords.h"

namespace server::store {

// Contests: the scores hands add up, the standings, and the prizes paid once per contest.
class ContestStore {
 public:
  ContestStore(StoreContext& context, ChipMovements& movements);

  std::vector<ContestStanding> Standings(std::int64_t contestId, int limit);
  std::optional<ContestStanding> StandingOf(std::int64_t contestId, AccountId id);
  bool AwardContest(std::int64_t contestId, const std::vector<std::int64_t>& prizes);
  bool IsAwarded(std::int64_t contestId);
  std::optional<ContestPrize> TakeUnannouncedPrize(AccountId id);

  // Adds a hand's result to a player's score, inside the caller's transaction with the lock held.
  bool AddScoreLocked(std::int64_t contestId, AccountId id, std::int64_t delta);

 private:
  StoreContext& context_;
  SqliteDatabase& db_;
  std::mutex& mutex_;
  ChipMovements& movements_;
};

}  // namespace server::store
