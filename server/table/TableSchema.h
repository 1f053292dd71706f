/*
 * Declares a table's published names and wire types as macro lists, each expanded with whatever
 * macro is passed as X. Here they are expanded to count the entries, and in the source file to
 * build the lookup arrays, so counts and arrays cannot drift apart. TableSchema answers by name or
 * by position; the publisher sizes its storage by the counts and indexes it by the positions.
 */
#pragma once

#include <optional>
#include <string_view>

#include "server/table/TableValue.h"

namespace server {

// The one list of names and wire types a table publishes; docs/server.md describes each.
#define TP_TABLE_ROOM_VARIABLES(X) \
  X("boot", Double)                \
  X("maxBet", Double)              \
  X("potLimit", Double)            \
  X("lastBet", Double)             \
  X("lastBlind", Bool)             \
  X("amount", Double)              \
  X("handId", Double)              \
  X("time", Int32)                 \
  X("gameState", String)           \
  X("dealerImageNumber", Int32)    \
  X("isShowAvailable", Bool)       \
  X("deckCommit", String)          \
  X("deckProof", String)

// Room and user names are separate spaces: "lastBet" is in both, at index 3 for the room and 11
// for a user. Moving an entry shifts the indexes after it, so an index has meaning only within one
// build.
#define TP_TABLE_USER_VARIABLES(X) \
  X("displayName", String)         \
  X("imageUrl", String)            \
  X("chips", Double)               \
  X("slot", Int32)                 \
  X("isActive", Bool)              \
  X("isPacked", Bool)              \
  X("isCardSeen", Bool)            \
  X("cards", String)               \
  X("turn", Bool)                  \
  X("turnCount", Int32)            \
  X("lastAction", String)          \
  X("lastBet", Double)             \
  X("sideShowAvailable", Bool)     \
  X("sideShowTurn", Bool)          \
  X("isSideShowPlayer", Bool)      \
  X("isSitOut", Bool)              \
  X("winner", Bool)                \
  X("lastWinningAmount", Double)   \
  X("dealer", Bool)                \
  X("deckOpenings", String)

// Keys of the "notification" response, game states and actions together.
#define TP_TABLE_NOTIFICATION_KEYS(X) \
  X("game-state", String)             \
  X("time", Int32)                    \
  X("boot", Int64)                    \
  X("game_over", Bool)                \
  X("place_bet", Bool)                \
  X("id", String)                     \
  X("bet", Int64)                     \
  X("side_show_accept", Bool)         \
  X("from_id", String)                \
  X("to_id", String)

class TableSchema {
 public:
// Each entry turns into +1, so three entries would give 0 +1 +1 +1 = 3. The leading 0 keeps the
// expression valid for an empty list.
#define TP_COUNT(name, type) +1
  static constexpr int kRoomVariables = 0 TP_TABLE_ROOM_VARIABLES(TP_COUNT);
  static constexpr int kUserVariables = 0 TP_TABLE_USER_VARIABLES(TP_COUNT);
#undef TP_COUNT

  // The type lookups return nullopt for a name not in their own list.
  static std::optional<WireType> RoomVariable(std::string_view name);
  static std::optional<WireType> UserVariable(std::string_view name);
  // A name's type depends on the list asked: "boot" is a Double as a room variable but an Int64 as
  // a notification key.
  static std::optional<WireType> NotificationKey(std::string_view name);

  // Position in the lists above, or -1.
  static int RoomIndex(std::string_view name);
  static int UserIndex(std::string_view name);
  // The reverse of RoomIndex; the index must lie from 0 to kRoomVariables - 1, otherwise it
  // throws.
  static std::string_view RoomName(int index);
  static std::string_view UserName(int index);
};

}  // namespace server
