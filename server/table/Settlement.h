#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "server/table/HandValue.h"

namespace server {

// How a hand's pot is decided: which contenders win it and what each winner takes.
class Settlement {
 public:
  // The slots of the best hands among `hands` (slot and value, in the order of play). Between equal
  // best hands askerSlot, who asked for the show (-1: nobody did), loses.
  static std::vector<int> Winners(const std::vector<std::pair<int, HandValue>>& hands, int askerSlot);
  // What each of `seats` slots wins: equal shares of the pot, the odd chips to the first winners.
  static std::vector<std::int64_t> Shares(std::int64_t pot, const std::vector<int>& winners, int seats);
};

}  // namespace server
