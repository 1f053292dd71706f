#include "server/bots/BotDriver.h"

#include "server/bots/BotStrategy.h"

namespace server {

CommandResult BotDriver::Apply(Table& table, UserId bot, const BotAction& action) {
  switch (action.move) {
    case BotMove::None:
      return CommandResult::Ok();
    case BotMove::SeeCards:
      return table.SeeCards(bot);
    case BotMove::Blind:
      return table.PlaceBet(bot, {action.amount, true, false, false});
    case BotMove::Chaal:
      return table.PlaceBet(bot, {action.amount, false, false, false});
    case BotMove::Show:
      return table.PlaceBet(bot, {action.amount, false, true, false});
    case BotMove::Pack:
      return table.Pack(bot);
    case BotMove::SideShow:
      return table.SideShow(bot, action.amount, false);
    case BotMove::AcceptSideShow:
      return table.SideShowResponse(bot, true);
    case BotMove::RejectSideShow:
      return table.SideShowResponse(bot, false);
  }
  return CommandResult::Ok();
}

std::optional<CommandResult> BotDriver::ActOnce(Table& table, const std::function<bool(UserId)>& isBot,
                                                RandomSource& random) {
  const auto who = table.ToAct();
  if (!who || !isBot(*who)) return std::nullopt;
  const auto view = table.ViewFor(*who);
  if (!view) return std::nullopt;
  const BotAction action = BotStrategy::Decide(*view, random);
  if (action.move == BotMove::None) return std::nullopt;
  return Apply(table, *who, action);
}

int BotDriver::ActWhileBotsToAct(Table& table, const std::function<bool(UserId)>& isBot, RandomSource& random,
                                 CommandResult* refused) {
  int commands = 0;
  // Seeing the cards keeps the turn, so a bot may act twice in a row; a hand never needs more than
  // a few hundred commands, and the bound keeps a faulty strategy from spinning.
  for (int guard = 0; guard < 1000; ++guard) {
    const auto result = ActOnce(table, isBot, random);
    if (!result) break;
    ++commands;
    if (!result->ok) {
      if (refused) *refused = *result;
      break;
    }
  }
  return commands;
}

}  // namespace server
