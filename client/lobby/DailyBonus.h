#pragma once
// Today's daily bonus and the day-wise schedule ("fetch_daily_bonus").
#include <cstdint>
#include <vector>

#include "platform/engine/JsonRecord.h"

struct DailyBonus {
  std::int64_t bonus = 0;       // credited today
  std::int32_t currentDay = 0;  // the player's day in the schedule, from 1
  std::vector<std::int32_t> dayWiseBonus;
};
ENGINE_JSON_RECORD(DailyBonus, bonus, currentDay, dayWiseBonus)
