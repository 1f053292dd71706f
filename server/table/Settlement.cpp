#include "server/table/Settlement.h"

#include <algorithm>

namespace server {

std::vector<int> Settlement::Winners(const std::vector<std::pair<int, HandValue>>& hands, int askerSlot) {
  HandValue best = hands.front().second;
  for (const auto& [s, v] : hands)
    best = std::max(best, v);
  std::vector<int> winners;
  for (const auto& [s, v] : hands) {
    if (v == best) winners.push_back(s);
  }
  if (winners.size() > 1) {
    winners.erase(std::remove(winners.begin(), winners.end(), askerSlot), winners.end());
  }
  return winners;
}

std::vector<std::int64_t> Settlement::Shares(std::int64_t pot, const std::vector<int>& winners, int seats) {
  // Equal best hands share the pot; the odd chips go to the first of them after the dealer.
  const auto n = static_cast<std::int64_t>(winners.size());
  const std::int64_t share = pot / n;
  std::int64_t odd = pot % n;
  std::vector<std::int64_t> won(static_cast<std::size_t>(seats), 0);
  for (int w : winners) {
    won[static_cast<std::size_t>(w)] = share + (odd > 0 ? 1 : 0);
    if (odd > 0) --odd;
  }
  return won;
}

}  // namespace server
