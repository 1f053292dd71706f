/*
 * Brings the lobby up in one call and takes it down in order. Start settles the configuration
 * first, because the store's grant for new accounts comes from it, then opens the store and
 * installs the commands on the lobby room; a failed step returns nothing and leaves the reason in
 * error.
 */
#include "server/lobby/LobbyModule.h"

#include <spdlog/spdlog.h>

#include <chrono>

#include "server/net/Room.h"
#include "server/net/Zone.h"

namespace server::lobby {

LobbyModule::~LobbyModule() {
  // lobby is null in a module that was moved from or whose Start failed early.
  if (lobby) lobby->StopHashing();
}

std::optional<LobbyModule> LobbyModule::Start(net::Zone& zone, const Options& options, std::string& error) {
  LobbyModule module;
  const auto now =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  if (options.configFile.empty()) {
    module.config = LobbyConfig::Defaults(now);
  } else if (auto loaded = LobbyConfig::Load(options.configFile, now, error)) {
    module.config = std::move(*loaded);
  } else {
    return std::nullopt;
  }
  // An address named in the configuration wins over the one the caller passes in.
  if (module.config.avatarUrl.empty()) module.config.avatarUrl = options.defaultAvatarUrl;
  store::StoreOptions storeOptions;
  storeOptions.newAccountGrant = module.config.newAccountGrant;
  module.store = store::Store::Open(options.dataDir / store::kStoreFileName, storeOptions, error);
  if (!module.store) return std::nullopt;
  module.store->ReturnAllStakes();  // no table of the last run exists any more
  auto room = zone.FindRoom(zone.Config().lobbyRoomName);
  if (!room) {
    error = "the zone has no room \"" + zone.Config().lobbyRoomName + "\"";
    return std::nullopt;
  }
  module.lobby = InstallLobby(zone, *room, *module.store, module.config, options.hooks);
  if (!options.hooks.verifyToken)
    spdlog::warn(
        "lobby: commands are not token-checked and account merges are refused (no identity verifier)");
  return module;
}

}  // namespace server::lobby
