#pragma once
// One pending chip transfer as the server lists it.
#include <cstdint>
#include <string>

struct PendingRequestItem {
  std::int64_t id = 0;  // sent back when answering
  std::string fromName;
  std::string toName;
  double coins = 0;
};
