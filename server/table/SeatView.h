#pragma once

#include <cstdint>
#include <vector>

#include "server/table/Card.h"
#include "server/table/GameState.h"
#include "server/table/TableEvent.h"

namespace server {

// What one seat can know about the table: its own cards once seen and everything public. Bots decide
// from this alone.
struct SeatView {
  UserId user = 0;
  int slot = -1;
  GameState state = GameState::Stop;

  bool inHand = false;
  bool packed = false;
  bool seen = false;
  std::vector<Card> cards;  // empty until seen

  bool myTurn = false;
  bool sideShowAskedOfMe = false;
  bool showAvailable = false;
  bool sideShowAvailable = false;

  std::int64_t chips = 0;
  std::int64_t pot = 0;
  std::int64_t boot = 0;
  std::int64_t potLimit = 0;
  std::int64_t stake = 0;       // the least this seat may bet now; it may also bet twice it
  std::int64_t stakeLimit = 0;  // the most it may bet
  std::int64_t tableShowCost = 0;
  int blindBets = 0;
  int maxBlinds = 0;
  int playersInHand = 0;  // not packed, this seat included
  bool aceTwoThreeHighest = false;
};

}  // namespace server
