#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server::identity {

// Counts events per key (a source address, a number and a source) in fixed windows: a key's window
// starts with its first event and lasts `windowSeconds`; at `limit` events the key is full until the
// window ends. Kept in memory only: a restart forgets the counts. Thread-safe; the map is swept of
// ended windows when it grows past `kSweepAt` keys (and then past twice what a sweep leaves).
class WindowCounter {
 public:
  static constexpr std::size_t kSweepAt = 10000;

  WindowCounter(int limit, std::int64_t windowSeconds) : limit(limit), windowSeconds(windowSeconds) {}

  // Seconds until the key may count again; 0 when it is not full.
  std::int64_t FullFor(const std::string& key, std::int64_t now);
  void Add(const std::string& key, std::int64_t now);
  // Adds one unless the key is full; false (nothing added) when it is.
  bool TryAdd(const std::string& key, std::int64_t now);

 private:
  struct Window {
    std::int64_t start = 0;
    int count = 0;
  };
  Window& Current(const std::string& key, std::int64_t now);

  const int limit;
  const std::int64_t windowSeconds;
  std::mutex lock;
  std::unordered_map<std::string, Window> windows;
  std::size_t sweepAt = kSweepAt;
};

}  // namespace server::identity
