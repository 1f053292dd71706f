/*
 * Refills a user's bucket from the time passed since the last call, then spends one token or
 * refuses. No timer runs: refilling happens in Take, which also calls Prune now and then under the
 * same lock.
 */
#include "server/lobby/CommandRateLimit.h"

#include <algorithm>

namespace server::lobby {

CommandRateLimit::Decision CommandRateLimit::Take(const std::string& user, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  // Pruning must precede try_emplace, since it could otherwise erase the bucket being used.
  if (++takesSincePrune_ >= 4096) Prune(now);
  auto [it, added] = buckets_.try_emplace(user);
  Bucket& bucket = it->second;
  if (added) {
    bucket.tokens = burst_;
  } else {
    // The caller may pass a time earlier than the last one; the clamp to 0 keeps that from
    // draining tokens.
    const double seconds = std::chrono::duration<double>(now - bucket.updated).count();
    bucket.tokens = std::min(burst_, bucket.tokens + std::max(0.0, seconds) * perSecond_);
  }
  bucket.updated = now;
  Decision decision;
  if (bucket.tokens >= 1) {
    bucket.tokens -= 1;
    bucket.refusing = false;
    return decision;
  }
  decision.allowed = false;
  decision.firstRefusal = !bucket.refusing;
  bucket.refusing = true;
  return decision;
}

void CommandRateLimit::Prune(Clock::time_point now) {
  takesSincePrune_ = 0;
  // With a burst of 20 at 5 a second this is 4 seconds. A bucket idle for longer would be full
  // again, so recreating it later at burst_ gives the same result.
  const auto refill = std::chrono::duration<double>(burst_ / perSecond_);
  for (auto it = buckets_.begin(); it != buckets_.end();) {
    if (now - it->second.updated > refill) {
      it = buckets_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace server::lobby
