/*
 * Keeps one start time and count per key and decides whether a further event fits. Add and TryAdd
 * go through Current, which sweeps, creates or restarts a window, while FullFor only looks. The
 * public methods take the lock; Current expects it to be held already.
 */
#include "server/identity/WindowCounter.h"

#include <algorithm>
#include <iterator>

namespace server::identity {

// The sweep runs before the lookup, so the returned reference cannot point to an erased entry. It
// is valid only under the caller's lock.
WindowCounter::Window& WindowCounter::Current(const std::string& key, std::int64_t now) {
  if (windows.size() >= sweepAt) {
    for (auto it = windows.begin(); it != windows.end();) {
      it = now >= it->second.start + windowSeconds ? windows.erase(it) : std::next(it);
    }
    // If 7000 keys survive, the next sweep waits for 14000; if 3000 do, for 10000. Doubling keeps
    // a map of live keys from being swept on each call.
    sweepAt = std::max(kSweepAt, 2 * windows.size());
  }
  Window& window = windows[key];
  if (window.count == 0 || now >= window.start + windowSeconds) window = {now, 0};
  return window;
}

// Uses find, so asking about an unknown key adds no entry. A full window started at 100 and
// lasting 60 gives 30 at now = 130, and 0 from 160.
std::int64_t WindowCounter::FullFor(const std::string& key, std::int64_t now) {
  std::lock_guard guard(lock);
  const auto found = windows.find(key);
  if (found == windows.end() || found->second.count < limit || now >= found->second.start + windowSeconds)
    return 0;
  return found->second.start + windowSeconds - now;
}

void WindowCounter::Add(const std::string& key, std::int64_t now) {
  std::lock_guard guard(lock);
  ++Current(key, now).count;
}

bool WindowCounter::TryAdd(const std::string& key, std::int64_t now) {
  std::lock_guard guard(lock);
  Window& window = Current(key, now);
  if (window.count >= limit) return false;
  ++window.count;
  return true;
}

}  // namespace server::identity
