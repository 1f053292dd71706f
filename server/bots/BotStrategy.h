#pragma once

#include <vector>

#include "server/bots/BotAction.h"
#include "server/table/Card.h"
#include "server/table/RandomSource.h"
#include "server/table/SeatView.h"

namespace server {

// How a bot plays: a pure function of what its seat can see and a few random draws, so that a seeded
// source replays the same game.
class BotStrategy {
 public:
  // What to do now; None when nothing is asked of the seat.
  static BotAction Decide(const SeatView& view, RandomSource& random);

  // A rough share of three-card hands that this hand beats, from 0 to 1.
  static double Strength(const std::vector<Card>& cards, bool aceTwoThreeHighest);
};

}  // namespace server
