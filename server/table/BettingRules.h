#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "server/table/TableSettings.h"

namespace server {

// The rules of betting in one moment of a hand: what a player must stake and how high he may go, what
// a table show costs, when a show or a side show may be asked, and why a bet is refused. It is made
// from the table's settings, the hand's last bet and the number of players still in the hand, and
// holds no state of its own; whose turn it is stays with the table.
class BettingRules {
 public:
  BettingRules(const TableSettings& settings, std::int64_t lastBet, bool lastBlind, int playersInHand);

  // The stake of a blind player: the last bet when it was blind, half of it when it was seen, exactly
  // as the client's stepper derives it. Starting from a boot of at least 1 it never falls below 1.
  std::int64_t BlindStake() const;
  // A player who has seen his cards stakes twice as much, and may go twice as high.
  std::int64_t Stake(bool seen) const;
  std::int64_t Limit(bool seen) const;
  // The last bet for every other player in the hand, at the player's own rate.
  std::int64_t TableShowCost(bool seen) const;
  bool ShowAvailable() const;
  // Asked of the previous player in the hand; both must have seen, and a third must still be in.
  bool SideShowAllowed(bool seen, bool previousSeen) const;
  bool PotLimitReached(std::int64_t pot) const;

  // Each check gives the reason for the refusal, or nothing when the action is allowed.
  // A bet is the stake or twice it, within the limit and the player's chips.
  std::optional<std::string> CheckBet(bool seen, std::int64_t chips, std::int64_t bet) const;
  // A blind player bets blind, a seen one seen, and only so many blind bets are allowed.
  std::optional<std::string> CheckChaal(bool isBlind, bool seen, int blindBets) const;
  // The stake and its limit do not apply to a table show, only its cost.
  std::optional<std::string> CheckTableShow(bool seen, std::int64_t chips) const;
  std::optional<std::string> CheckShow() const;
  std::optional<std::string> CheckSideShow(bool seen, bool isBlind, bool previousSeen) const;

 private:
  std::int64_t maxBet_;
  std::int64_t potLimit_;
  int maxBlinds_;
  std::int64_t lastBet_;
  bool lastBlind_;
  int playersInHand_;
};

}  // namespace server
