#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server::lobby {

// A token bucket per user for the lobby's commands: `burst` commands at once, then `perSecond` more
// each second. Generous on purpose: a lobby visit sends about a dozen commands at once, a player
// pressing buttons a few a second, so only a client that floods is ever refused. Thread-safe.
class CommandRateLimit {
 public:
  using Clock = std::chrono::steady_clock;

  struct Decision {
    bool allowed = true;
    bool firstRefusal = false;  // the first refusal since the user was last allowed (worth a log line)
  };

  CommandRateLimit(int burst, int perSecond) : burst_(burst), perSecond_(perSecond) {}

  Decision Take(const std::string& user, Clock::time_point now = Clock::now());

 private:
  struct Bucket {
    double tokens = 0;
    Clock::time_point updated;
    bool refusing = false;
  };
  // Forgets users whose bucket has been full for a while, so the map holds only recent senders.
  void Prune(Clock::time_point now);

  const double burst_;
  const double perSecond_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
  std::size_t takesSincePrune_ = 0;
};

}  // namespace server::lobby
