#pragma once
// Forward declarations of the lobby's commands.

namespace server::lobby {

struct BootTable;
struct ContestConfig;
struct ContestRule;
struct LobbyConfig;
struct LobbyHooks;
class DisplayNameRule;
class LobbyService;
class TableLedger;

}  // namespace server::lobby
