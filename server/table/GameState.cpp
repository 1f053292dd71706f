/*
 * Gives each table state its text; the switch has no default, so a compiler can warn about a state
 * left out, and a value outside the enumeration yields an empty name.
 */
#include "server/table/GameState.h"

namespace server {

std::string_view GameStateName(GameState state) {
  switch (state) {
    case GameState::Stop:
      return "Stop";
    case GameState::CountDown:
      return "CountDown";
    case GameState::Start:
      return "Start";
    case GameState::CollectBootAmount:
      return "CollectBootAmount";
    case GameState::DistributeCards:
      return "DistributeCards";
    case GameState::Running:
      return "Running";
    case GameState::Result:
      return "Result";
  }
  return "";
}

}  // namespace server
