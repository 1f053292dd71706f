#pragma once

#include <optional>
#include <string_view>

#include "server/table/TableValue.h"

namespace server {

// The one list of names and wire types a table publishes; docs/server.md describes each.
class TableSchema {
 public:
  static std::optional<WireType> RoomVariable(std::string_view name);
  static std::optional<WireType> UserVariable(std::string_view name);
  // Keys of the "notification" response (game states and actions).
  static std::optional<WireType> NotificationKey(std::string_view name);
};

}  // namespace server
