#pragma once
// The program at a real table: the real server (lobby, store file, tables with seeded deals and bots) on a
// loopback port, the client signed in as a development user and brought to the "TeenPatti" scene.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "client/ecs/ContextsExtensions.h"
#include "client/ecs/NetworkContext.h"
#include "client/ecs/TeenPattiContext.h"
#include "client/history/ShuffleCheck.h"
#include "client/net/ConnectionSettings.h"
#include "client/net/LoginConnectionService.h"
#include "client/net/NetworkEntityService.h"
#include "client/scenes/Scenes.h"
#include "client/table_ui/BootAmountManager.h"
#include "client/table_ui/PlayerViewHolder.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/netlib/Room.h"
#include "platform/netlib/ServerClient.h"
#include "platform/netlib/ServerEvent.h"
#include "protocol/ParamObject.h"
#include "server/avatar/AvatarServer.h"
#include "server/game/GameConfig.h"
#include "server/game/TableDirectory.h"
#include "server/lobby/LobbyModule.h"
#include "server/lobby/LobbyService.h"
#include "server/net/DevLoginCheck.h"
#include "server/net/Server.h"
#include "server/net/Zone.h"
#include "server/store/Store.h"
#include "tests/support/SignInOther.h"
#include "tests/support/SignedInFixture.h"
#include "tests/support/TokenThreads.h"

namespace testsupport {

class TableFixture : public SignedInFixture {
 protected:
  static constexpr std::int64_t kGrant = 300;

  // Before SetUp: what the server runs with.
  server::game::GameConfig game;
  std::string user = "asha";
  // Serves the generated pictures; otherwise every picture address fails.
  bool servePictures = false;
  // The client sends its random contribution to each deal (which then no longer replays).
  bool contributeToShuffle = false;
  std::vector<server::lobby::BootTable> bootTables = {{10, 100}, {50, 500}};
  // How long the server holds a dropped player's seat.
  std::chrono::seconds reconnectHold{60};

  TableFixture() {
    game.bots = 4;  // players at a table with a person: he and three bots
    game.seed = 7;
    game.tick = std::chrono::milliseconds(40);
    game.botThink = std::chrono::milliseconds(40);
    game.table.countdownSeconds = 3;
    game.table.bootSeconds = 1;
    game.table.dealSeconds = 2;
    game.table.resultSeconds = 3;
    // A minute of this quick clock: a turn waits for a slow client's frames (the deal's flights, the
    // panels' fades); a test that wants a turn to run out sets its own.
    game.table.turnSeconds = 1500;
    game.avatarUrlBase = "http://127.0.0.1:1/avatars";  // nothing listens there: every picture fails
    game.verifyToken = DevToken;
  }

  void SetUp() override {
    ProgramFixture::SetUp();
    folder_ = dir / "server";
    std::filesystem::create_directories(folder_);
    server::store::StoreOptions options;
    options.newAccountGrant = kGrant;
    options.fastPinHashing = true;
    options.fullSync = false;
    std::string error;
    module_.store = server::store::Store::Open(folder_ / "teenpatti.sqlite3", options, error);
    ASSERT_TRUE(module_.store) << error;
    module_.config = server::lobby::LobbyConfig::Defaults(1798372800);
    module_.config.bootTables = bootTables;
    module_.config.newAccountGrant = kGrant;
    module_.config.avatarUrl = "http://127.0.0.1:1/avatars/{id}.png";
    if (servePictures) {
      avatars_ = server::avatar::AvatarServer::Start("127.0.0.1", 0, error);
      ASSERT_TRUE(avatars_) << error;
      const std::string base = "http://127.0.0.1:" + std::to_string(avatars_->Port()) + "/avatars";
      game.avatarUrlBase = base;
      module_.config.avatarUrl = base + "/{id}.png";
    }
    server::net::ServerConfig net;
    net.port = 0;
    net.threads = 2;
    net.reconnectHold = reconnectHold;
    server_ = std::make_unique<server::net::Server>(net, std::make_shared<server::net::DevLoginCheck>());
    auto& zone = server_->GetZone();
    server::lobby::LobbyHooks hooks;
    hooks.verifyToken = DevToken;
    module_.lobby =
        server::lobby::InstallLobby(zone, *zone.FindRoom("The Lobby"), *module_.store, module_.config, hooks);
    tables_ = server::game::InstallTables(zone, module_, game);
    server_->Start();

    auto configs = std::make_shared<ConnectionConfigs>();
    configs->port = server_->Port();
    ConnectionSettings::Set(configs);
    tokens_ = std::make_unique<DevTokens>("dev:" + user);
    NetworkEntityService::singleton().SetTokenProvider(tokens_.get());
    LoginConnectionService::singleton().enableLoginButton = [] {};
    scenes::RegisterScenes(*eng);
    eng->LoadScene(scenes::kLogin);
    Frames(2);
    LoginConnectionService::singleton().Login("dev:" + user);
    ASSERT_TRUE(FramesUntil([&] { return eng->ActiveSceneName() == scenes::kDashboard; }));
  }

  void TearDown() override {
    TearDownSignedIn(*tokens_);
    server_->Stop();
    tables_->Shutdown();
    tables_.reset();
    server_.reset();
    module_.lobby.reset();
    module_.store.reset();
    if (avatars_) avatars_->Stop();
  }

  static std::optional<std::string> DevToken(std::string_view token) {
    if (token.rfind("dev:", 0) != 0) return std::nullopt;
    return std::string(token.substr(4));
  }

  // Opens the table scene and waits for the boot panel to be ready (chips and boots in). The client adds
  // nothing to the shuffle unless a test asks, so that the seeded table deals what it always dealt.
  void OpenTable() {
    eng->LoadScene(scenes::kTeenPatti);
    ASSERT_TRUE(FramesUntil(
        [&] { return BootAmountManager::Instance != nullptr && BootAmountManager::Instance->Ready(); }));
    if (engine::Object* check = eng->FindObject("Canvas/ShuffleCheck"))
      check->GetComponent<ShuffleCheck>()->contribute = contributeToShuffle;
  }
  // Joins the boot-10 table and waits until the local player is seated.
  void SitDown() {
    OpenTable();
    BootAmountManager::Instance->OnEnter();
    ASSERT_TRUE(FramesUntil([&] { return Self() != nullptr && Self()->hasPlayerView(); }));
  }

  TeenPattiContext& Table() { return contexts->teenPatti; }
  netlib::ServerClient& Client() { return *contexts->network.connection().value; }
  TeenPattiEntity* Self() {
    for (ecs::Entity* e : Table().GetEntities(TeenPattiMatcher::PlayerSelf()))
      return static_cast<TeenPattiEntity*>(e);
    return nullptr;
  }
  std::vector<TeenPattiEntity*> Seated() {
    std::vector<TeenPattiEntity*> out;
    for (ecs::Entity* e : Table().GetEntities(TeenPattiMatcher::AllOf(
             {TeenPattiComponentsLookup::Player, TeenPattiComponentsLookup::PlayerView})))
      out.push_back(static_cast<TeenPattiEntity*>(e));
    return out;
  }
  // A second person on a connection of his own, signed in as `name`; the test pumps it (ProcessEvents) in
  // its waits.
  std::shared_ptr<netlib::ServerClient> SignInOther(const std::string& name) {
    return testsupport::SignInOther(server_->Port(), name,
                                    [this](const auto& done) { return FramesUntil(done); });
  }
  std::string RoomState() {
    const auto room = Client().LastJoinedRoom();
    const auto v = room ? room->GetVariable("gameState") : nullptr;
    return v && v->Type() == protocol::ValueType::kUtfString ? v->GetStringValue() : std::string();
  }
  engine::Object* Find(const std::string& path) { return eng->FindObject(path); }
  // A localised text without the font switch the language list puts in front of it.
  static std::string Plain(std::string_view text) {
    if (text.rfind("<font=", 0) == 0) text.remove_prefix(text.find('>') + 1);
    return std::string(text);
  }

  std::unique_ptr<server::net::Server> server_;
  server::lobby::LobbyModule module_;
  std::shared_ptr<server::game::TableDirectory> tables_;
  std::unique_ptr<DevTokens> tokens_;
  std::unique_ptr<server::avatar::AvatarServer> avatars_;
  std::filesystem::path folder_;
};

}  // namespace testsupport
