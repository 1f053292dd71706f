#pragma once

#include <cstdint>
#include <string>

#include "server/table/TableEvent.h"

namespace server {

// Who sits down at a table, with the chips he brings.
struct PlayerInfo {
  UserId user = 0;
  std::string displayName;
  std::string imageUrl;
  std::int64_t chips = 0;
};

}  // namespace server
