#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "server/lobby/LobbyService.h"
#include "server/net/fwd.h"
#include "server/store/Store.h"

namespace server::lobby {

// Everything the server's main needs to serve the lobby, in the right order: the store opened in the
// data directory (stakes of tables that died with the last run returned), the configuration read, and
// the lobby's commands installed on "The Lobby". Keep it alive until the server has stopped.
struct LobbyModule {
  struct Options {
    std::filesystem::path dataDir;
    std::filesystem::path configFile;  // empty: the defaults
    LobbyHooks hooks;
    // The players' picture address ("{id}" is the profile id) when the configuration names none.
    std::string defaultAvatarUrl = {};
  };

  LobbyModule() = default;
  LobbyModule(LobbyModule&&) = default;
  LobbyModule& operator=(LobbyModule&&) = default;
  // Waits for a PIN check still running: the rooms may keep the service alive, but not the store.
  ~LobbyModule();

  std::unique_ptr<store::Store> store;
  LobbyConfig config;
  std::shared_ptr<LobbyService> lobby;

  static std::optional<LobbyModule> Start(net::Zone& zone, const Options& options, std::string& error);
};

}  // namespace server::lobby
