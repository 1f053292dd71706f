#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "server/table/TableSettings.h"

namespace server::game {

// How the server's tables run. Boot, maximum bet and pot limit come from each boot table; the rest of
// `table` (timings, blind limit) applies to every table.
struct GameConfig {
  // Tables with at least one person are topped up with bots to this many players (0: no bots, at most 5).
  int bots = 0;
  // Ready players a table needs before its countdown starts.
  int minPlayers = 2;
  // Tests only: deals and bots replay exactly (each table seeded from it and the table's number). Unset:
  // the CSPRNG.
  std::optional<std::uint64_t> seed;
  // Base address of generated pictures; a bot's "imageUrl" is base + "/" + its key + ".png". Players'
  // pictures come from the lobby configuration's "avatarUrl".
  std::string avatarUrlBase;
  // One engine tick; a second in play, shorter in tests.
  std::chrono::milliseconds tick{1000};
  // How long a bot thinks before it acts, so that people can follow.
  std::chrono::milliseconds botThink{1200};
  // Chips a bot brings to the table, in boots.
  std::int64_t botChipsInBoots = 200;
  TableSettings table;
  // The identity user id a command's "token" proves. When set, every table command must carry a token of
  // its sender; unset, the zone login is trusted alone (development).
  std::function<std::optional<std::string>(std::string_view token)> verifyToken;
};

}  // namespace server::game
