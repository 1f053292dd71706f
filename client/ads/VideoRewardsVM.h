#pragma once
#include <cstdint>

#include "platform/engine/JsonRecord.h"

namespace features::ads::ui {

// The server's answer about rewarded videos ("video_fetch"): what was just paid (0: nothing), what the
// next video pays, how many remain today and the balance after the payment.
struct VideoRewardsVM {
  std::int64_t reward = 0;
  std::int64_t nextReward = 0;
  std::int32_t remainingVideos = 0;
  std::int64_t newChips = 0;
};
ENGINE_JSON_RECORD(VideoRewardsVM, reward, nextReward, remainingVideos, newChips)

}  // namespace features::ads::ui
