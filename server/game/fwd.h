#pragma once

// Forward declarations of the table rooms' public types.
namespace server::game {

struct GameConfig;
class TableDirectory;
class TableRoom;

}  // namespace server::game
