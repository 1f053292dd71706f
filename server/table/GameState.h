#pragma once

#include <string_view>

namespace server {

enum class GameState { Stop, CountDown, Start, CollectBootAmount, DistributeCards, Running, Result };

// The names the client compares, with case.
std::string_view GameStateName(GameState state);

}  // namespace server
