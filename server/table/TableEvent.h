#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "server/table/HandRecord.h"
#include "server/table/TableValue.h"

namespace server {

using UserId = std::int64_t;

// Who receives a change. Cards are the reason this exists: a hand's cards go only to the players
// allowed to know them, never to the whole room before a hand is decided.
struct Audience {
  bool everyone = true;
  std::vector<UserId> users;  // when not everyone

  static Audience All() { return {}; }
  static Audience To(UserId user) { return Audience{false, {user}}; }
  bool Includes(UserId user) const;
};

// Room variables set in one update, in this order.
struct RoomVariablesChange {
  std::vector<TableVariable> variables;
};

// One user's variables set in one update, in this order. A change for everyone is the user's state
// as the room holds it; a change for a few is sent to them alone and is not kept as room state, so a
// player who joins later never receives it.
struct UserVariablesChange {
  UserId user = 0;
  std::vector<TableVariable> variables;
  Audience audience;
};

// An extension response: "notification" to the room, "error" (with "message") to one player.
struct TableResponse {
  std::string cmd;
  std::vector<TableVariable> params;
  Audience audience;
};

// A hand is over: what each player of it paid in and won, for the ledger. Deltas sum to zero.
struct HandSettlement {
  std::int64_t handId = 0;
  struct Line {
    UserId user = 0;
    std::int64_t paid = 0;
    std::int64_t won = 0;
  };
  std::vector<Line> lines;
  HandRecord record;  // for the hand history
};

// A player left the table; these chips leave it with him. What he paid into the hand under way (inPot)
// stays in its pot and is settled with that hand, which still names him.
struct SeatReleased {
  UserId user = 0;
  std::int64_t chips = 0;
  std::int64_t inPot = 0;
};

using TableEvent =
    std::variant<RoomVariablesChange, UserVariablesChange, TableResponse, HandSettlement, SeatReleased>;

}  // namespace server
