#pragma once

#include <functional>
#include <optional>

#include "server/bots/BotAction.h"
#include "server/table/RandomSource.h"
#include "server/table/Table.h"

namespace server {

// Carries bots' decisions out on a table.
class BotDriver {
 public:
  static CommandResult Apply(Table& table, UserId bot, const BotAction& action);

  // Lets the player to act move once if he is a bot; nothing when no bot is to act. For a room that
  // paces its bots (one move per tick or after a think time).
  static std::optional<CommandResult> ActOnce(Table& table, const std::function<bool(UserId)>& isBot,
                                              RandomSource& random);

  // Lets bots act for as long as the player to act is a bot (`isBot` says which players are). Returns
  // the number of commands sent; a refused command stops the loop and is returned in `refused`.
  static int ActWhileBotsToAct(Table& table, const std::function<bool(UserId)>& isBot, RandomSource& random,
                               CommandResult* refused = nullptr);
};

}  // namespace server
