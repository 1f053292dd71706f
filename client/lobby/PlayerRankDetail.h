#pragma once
// A contest's details for the contest panel ("contests_info"): the player's own standing, the ranking
// rows and the prize rules, in the server's order.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/JsonRecord.h"

struct PlayerRank {
  std::int64_t playerId = 0;
  std::string playerName;
  std::string profileUrl;
  std::int32_t rank = 0;
  std::int32_t reward = 0;
  bool me = false;  // the player's own row
};
ENGINE_JSON_RECORD(PlayerRank, playerId, playerName, profileUrl, rank, reward, me)

struct ContestRules {
  std::string rankName;
  std::int32_t price = 0;
};
ENGINE_JSON_RECORD(ContestRules, rankName, price)

struct PlayerRankDetail {
  std::int32_t yourRank = 0;     // 0: not ranked
  std::int32_t yourRewards = 0;  // 0: none
  std::string message;
  std::vector<PlayerRank> ranks;
  std::vector<ContestRules> rules;
};
ENGINE_JSON_RECORD(PlayerRankDetail, yourRank, yourRewards, message, ranks, rules)
