#include "server/table/TableSchema.h"

#include <array>
#include <utility>

namespace server {
namespace {

using Entry = std::pair<std::string_view, WireType>;

constexpr std::array kRoom = {
    Entry{"boot", WireType::Double},          Entry{"maxBet", WireType::Double},
    Entry{"potLimit", WireType::Double},      Entry{"lastBet", WireType::Double},
    Entry{"lastBlind", WireType::Bool},       Entry{"amount", WireType::Double},
    Entry{"handId", WireType::Double},        Entry{"time", WireType::Int32},
    Entry{"gameState", WireType::String},     Entry{"dealerImageNumber", WireType::Int32},
    Entry{"isShowAvailable", WireType::Bool},
};

constexpr std::array kUser = {
    Entry{"displayName", WireType::String},
    Entry{"imageUrl", WireType::String},
    Entry{"chips", WireType::Double},
    Entry{"slot", WireType::Int32},
    Entry{"isActive", WireType::Bool},
    Entry{"isPacked", WireType::Bool},
    Entry{"isCardSeen", WireType::Bool},
    Entry{"cards", WireType::String},
    Entry{"turn", WireType::Bool},
    Entry{"turnCount", WireType::Int32},
    Entry{"lastAction", WireType::String},
    Entry{"lastBet", WireType::Double},
    Entry{"sideShowAvailable", WireType::Bool},
    Entry{"sideShowTurn", WireType::Bool},
    Entry{"isSideShowPlayer", WireType::Bool},
    Entry{"isSitOut", WireType::Bool},
    Entry{"winner", WireType::Bool},
    Entry{"lastWinningAmount", WireType::Double},
    Entry{"dealer", WireType::Bool},
};

constexpr std::array kNotification = {
    Entry{"game-state", WireType::String}, Entry{"time", WireType::Int32},
    Entry{"boot", WireType::Int64},        Entry{"game_over", WireType::Bool},
    Entry{"place_bet", WireType::Bool},    Entry{"id", WireType::String},
    Entry{"bet", WireType::Int64},         Entry{"side_show_accept", WireType::Bool},
    Entry{"from_id", WireType::String},    Entry{"to_id", WireType::String},
};

template <std::size_t N>
std::optional<WireType> Find(const std::array<Entry, N>& list, std::string_view name) {
  for (const auto& [key, type] : list) {
    if (key == name) return type;
  }
  return std::nullopt;
}

}  // namespace

const char* WireTypeName(WireType type) {
  switch (type) {
    case WireType::Bool:
      return "bool";
    case WireType::Int32:
      return "int32";
    case WireType::Int64:
      return "int64";
    case WireType::Double:
      return "double";
    case WireType::String:
      return "string";
  }
  return "?";
}

std::optional<WireType> TableSchema::RoomVariable(std::string_view name) {
  return Find(kRoom, name);
}
std::optional<WireType> TableSchema::UserVariable(std::string_view name) {
  return Find(kUser, name);
}
std::optional<WireType> TableSchema::NotificationKey(std::string_view name) {
  return Find(kNotification, name);
}

}  // namespace server
