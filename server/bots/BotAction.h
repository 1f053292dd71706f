#pragma once

#include <cstdint>

namespace server {

enum class BotMove { None, SeeCards, Blind, Chaal, Pack, Show, SideShow, AcceptSideShow, RejectSideShow };

// One thing a bot does; `amount` is the bet for Blind, Chaal, Show and SideShow.
struct BotAction {
  BotMove move = BotMove::None;
  std::int64_t amount = 0;

  friend bool operator==(const BotAction&, const BotAction&) = default;
};

}  // namespace server
