/*
 * Works out stakes, limits and refusals from values the constructor copies, so an object describes
 * one moment and must be made anew after a bet or when a player leaves the hand. BlindStake brings
 * the last bet to the blind rate, Stake doubles it for a seen player, and CheckBet measures the
 * offered bet against that. The checks are separate: CheckBet does not ask whether the player may
 * bet blind, and CheckChaal does not look at the amount.
 */
#include "server/table/BettingRules.h"

namespace server {
namespace {

constexpr const char* kSeenBetSeen = "You have seen your cards: bet seen.";
constexpr const char* kBlindBetBlind = "You have not seen your cards: bet blind.";
constexpr const char* kShowNeedsTwo = "Show needs exactly two players in the hand.";
constexpr const char* kSideShowNeedsThree =
    "Side show needs more than two players in the hand; ask for a show.";
constexpr const char* kSideShowNotSeen = "See your cards before asking for a side show.";
constexpr const char* kSideShowToBlind = "The previous player has not seen his cards.";

std::optional<std::string> CheckAffordable(std::int64_t cost, std::int64_t chips) {
  // A cost equal to the chips held is allowed, so a player may stake his last chip.
  if (cost <= chips) return std::nullopt;
  return "Not enough chips: " + std::to_string(cost) + " needed, " + std::to_string(chips) + " held.";
}

}  // namespace

BettingRules::BettingRules(const TableSettings& settings, std::int64_t lastBet, bool lastBlind,
                           int playersInHand)
    : maxBet_(settings.maxBet),
      potLimit_(settings.potLimit),
      maxBlinds_(settings.maxBlinds),
      lastBet_(lastBet),
      lastBlind_(lastBlind),
      playersInHand_(playersInHand) {}

// After a seen bet of 40 the blind stake is 20 and the seen stake 40; after a blind bet of 40 they
// are 40 and 80.
std::int64_t BettingRules::BlindStake() const {
  return lastBlind_ ? lastBet_ : lastBet_ / 2;
}

std::int64_t BettingRules::Stake(bool seen) const {
  return seen ? BlindStake() * 2 : BlindStake();
}

std::int64_t BettingRules::Limit(bool seen) const {
  return seen ? maxBet_ * 2 : maxBet_;
}

// With a last bet of 20 and three players in the hand, a blind player pays 20 * 2 = 40 and a seen
// one 80.
std::int64_t BettingRules::TableShowCost(bool seen) const {
  return lastBet_ * (playersInHand_ - 1) * (seen ? 2 : 1);
}

bool BettingRules::ShowAvailable() const {
  return playersInHand_ == 2;
}

bool BettingRules::SideShowAllowed(bool seen, bool previousSeen) const {
  return seen && playersInHand_ > 2 && previousSeen;
}

bool BettingRules::PotLimitReached(std::int64_t pot) const {
  return pot >= potLimit_;
}

std::optional<std::string> BettingRules::CheckBet(bool seen, std::int64_t chips, std::int64_t bet) const {
  const std::int64_t stake = Stake(seen);
  // Only the two exact amounts pass: with a stake of 20, a bet of 30 is refused although it lies
  // between 20 and 40.
  if (bet != stake && bet != stake * 2) {
    return "Bet must be " + std::to_string(stake) + " or " + std::to_string(stake * 2) + ".";
  }
  const std::int64_t limit = Limit(seen);
  if (bet > limit) return "Bet is over the table's maximum of " + std::to_string(limit) + ".";
  return CheckAffordable(bet, chips);
}

std::optional<std::string> BettingRules::CheckChaal(bool isBlind, bool seen, int blindBets) const {
  if (isBlind && seen) return kSeenBetSeen;
  if (!isBlind && !seen) return kBlindBetBlind;
  // `blindBets` counts the bets already made: with a maximum of 4, a count of 3 still passes and a
  // count of 4 is refused.
  if (!seen && blindBets >= maxBlinds_) {
    return "Only " + std::to_string(maxBlinds_) + " blind bets are allowed: see your cards.";
  }
  return std::nullopt;
}

std::optional<std::string> BettingRules::CheckTableShow(bool seen, std::int64_t chips) const {
  return CheckAffordable(TableShowCost(seen), chips);
}

std::optional<std::string> BettingRules::CheckShow() const {
  if (!ShowAvailable()) return kShowNeedsTwo;
  return std::nullopt;
}

// The order decides which reason is given when several apply: a blind player is told to see his
// cards before the number of players is looked at.
std::optional<std::string> BettingRules::CheckSideShow(bool seen, bool isBlind, bool previousSeen) const {
  if (!seen) return kSideShowNotSeen;
  if (isBlind) return kSeenBetSeen;
  if (playersInHand_ <= 2) return kSideShowNeedsThree;
  if (!previousSeen) return kSideShowToBlind;
  return std::nullopt;
}

}  // namespace server
