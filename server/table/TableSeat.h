#pragma once

#include <cstdint>
#include <vector>

#include "server/table/Card.h"
#include "server/table/PlayerInfo.h"
#include "server/table/TableEvent.h"

namespace server {

inline constexpr int kSeatsPerTable = 5;

// One of a table's seats: who holds it and where he stands in the hand under way.
struct TableSeat {
  bool occupied = false;
  bool present = false;  // false once the player left during the hand; the seat frees at its end
  PlayerInfo player;
  bool sitOut = false;
  int missedTurns = 0;
  // This hand:
  bool inHand = false;
  bool packed = false;
  bool seen = false;
  std::vector<Card> cards;
  int turnCount = 0;
  int blindBets = 0;
  std::int64_t paid = 0;
  bool sideShowAvailable = false;  // as last published
  // Who was told this hand's cards in a private update: the next hand's reset must reach them, since
  // the room keeps only what everyone was told.
  std::vector<UserId> cardsShownTo;
};

}  // namespace server
