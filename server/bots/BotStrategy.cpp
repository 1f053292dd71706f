#include "server/bots/BotStrategy.h"

#include <algorithm>
#include <cmath>

#include "server/table/HandValue.h"

namespace server {
namespace {

// A draw in [0, 1).
double Draw(RandomSource& random) {
  return random.Uniform(10000) / 10000.0;
}

// How far the stake has climbed above the boot, in doublings: the higher, the choosier the bot.
double Pressure(const SeatView& view) {
  if (view.boot <= 0 || view.stake <= view.boot) return 0;
  return std::log2(static_cast<double>(view.stake) / static_cast<double>(view.boot));
}

bool CanPay(const SeatView& view, std::int64_t amount) {
  return amount > 0 && amount <= view.chips;
}

BotAction BlindTurn(const SeatView& view, RandomSource& random) {
  // A pot worth chasing keeps a bot blind a little longer; it never passes the blind limit.
  const double chase = std::min(0.2, static_cast<double>(view.pot) / static_cast<double>(view.potLimit));
  const double stayBlind = 0.55 + chase - 0.15 * view.blindBets;
  if (view.blindBets < view.maxBlinds && CanPay(view, view.stake) && Draw(random) < stayBlind) {
    return {BotMove::Blind, view.stake};
  }
  return {BotMove::SeeCards, 0};
}

BotAction SeenTurn(const SeatView& view, RandomSource& random) {
  const double strength = BotStrategy::Strength(view.cards, view.aceTwoThreeHighest);
  const double noise = (Draw(random) - 0.5) * 0.1;
  // More players left means a stronger hand is needed to stay in.
  const double packBelow = std::min(0.8, 0.3 + 0.06 * Pressure(view) + 0.03 * (view.playersInHand - 2));
  if (strength + noise < packBelow || !CanPay(view, view.stake)) return {BotMove::Pack, 0};

  if (view.showAvailable) {
    const bool pressOn = strength >= 0.88 && Draw(random) < 0.6 && view.pot < view.potLimit / 2;
    if (!pressOn) return {BotMove::Show, view.stake};
  }
  if (view.sideShowAvailable && strength < 0.8 && Draw(random) < 0.5) return {BotMove::SideShow, view.stake};

  const std::int64_t doubled = view.stake * 2;
  if (strength >= 0.85 && doubled <= view.stakeLimit && CanPay(view, doubled) && Draw(random) < 0.5) {
    return {BotMove::Chaal, doubled};
  }
  return {BotMove::Chaal, view.stake};
}

}  // namespace

double BotStrategy::Strength(const std::vector<Card>& cards, bool aceTwoThreeHighest) {
  const auto value = HandValue::Of(cards, aceTwoThreeHighest);
  if (!value) return 0;
  const auto& t = value->tieBreak;
  switch (value->category) {
    case HandCategory::Trail:
      return 0.998;
    case HandCategory::PureSequence:
      return 0.99;
    case HandCategory::Sequence:
      return 0.95 + 0.003 * t[0];
    case HandCategory::Colour:
      return 0.89 + 0.004 * t[0];
    case HandCategory::Pair:
      return 0.72 + 0.013 * t[0];
    case HandCategory::HighCard:
      // Ace-high beats about two thirds of high cards, seven-high almost none.
      return std::clamp(0.06 * (t[0] - 5) + 0.004 * t[1], 0.0, 0.7);
  }
  return 0;
}

BotAction BotStrategy::Decide(const SeatView& view, RandomSource& random) {
  if (view.state != GameState::Running || !view.inHand || view.packed) return {};
  if (view.sideShowAskedOfMe) {
    const double strength = Strength(view.cards, view.aceTwoThreeHighest);
    const bool accept = strength >= 0.55 || Draw(random) < 0.25;
    return {accept ? BotMove::AcceptSideShow : BotMove::RejectSideShow, 0};
  }
  if (!view.myTurn) return {};
  return view.seen ? SeenTurn(view, random) : BlindTurn(view, random);
}

}  // namespace server
