#pragma once
// The real server on a loopback port with the lobby and the tables installed over a real store file, and
// clients that log in as development users and sit at tables.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "platform/netlib/Room.h"
#include "platform/netlib/User.h"
#include "platform/netlib/UserVariable.h"
#include "server/LedgerCheck.h"
#include "server/game/TableDirectory.h"
#include "server/game/TableRoom.h"
#include "server/lobby/LobbyModule.h"
#include "server/lobby/LobbyService.h"
#include "server/net/Room.h"
#include "server/net/Server.h"
#include "server/store/Store.h"
#include "tests/platform/netlib/LoopbackFixture.h"
#include "tests/server/store/StoreFixture.h"

namespace server::game::test {

using netlib::ServerEvent;
using netlib::ServerEventType;
using netlib::test::PumpUntil;
using netlib::test::RecordingClient;
using netlib::test::Settle;

class GameFixture : public ::testing::Test {
 protected:
  static constexpr std::int64_t kGrant = 5000;

  void SetUp() override {
    folder_ = store::test::MakeTempFolder("tp-game");
    store::StoreOptions options;
    options.newAccountGrant = kGrant;
    options.fastPinHashing = true;
    options.fullSync = false;
    std::string error;
    module_.store = store::Store::Open(folder_ / "teenpatti.sqlite3", options, error);
    ASSERT_TRUE(module_.store) << error;
    module_.config = lobby::LobbyConfig::Defaults(store::test::kTestStart);
    module_.config.bootTables = {{100, 1000}, {500, 5000}, {1000, 10000}};
    module_.config.avatarUrl = "http://127.0.0.1:9934/avatars/{id}.png";

    config_.seed = 7;
    config_.tick = std::chrono::milliseconds(25);
    config_.botThink = std::chrono::milliseconds(10);
    config_.avatarUrlBase = "http://127.0.0.1:9934/avatars";
    config_.table.countdownSeconds = 2;
    config_.table.bootSeconds = 1;
    config_.table.dealSeconds = 1;
    config_.table.resultSeconds = 2;
    config_.table.turnSeconds = 400;  // ten seconds: tests act well within a turn
    config_.verifyToken = DevToken;
    Configure(config_);
    StartServer();
  }
  void StartServer() {
    server::net::ServerConfig net;
    net.port = 0;
    net.threads = networkThreads_;
    ConfigureNet(net);
    server_ = std::make_unique<server::net::Server>(net, std::make_shared<server::net::DevLoginCheck>());
    auto& zone = server_->GetZone();
    lobby::LobbyHooks hooks;
    hooks.verifyToken = DevToken;
    module_.lobby =
        lobby::InstallLobby(zone, *zone.FindRoom("The Lobby"), *module_.store, module_.config, hooks);
    tables_ = InstallTables(zone, module_, config_);
    server_->Start();
  }
  // In the order the server's main keeps: the server stops, then the tables go, then the server.
  void StopServer() {
    clients_.clear();
    server_->Stop();
    // Every seat of every table agrees with the store's stakes.
    for (const auto& d : tables_->Shutdown()) {
      ADD_FAILURE() << "table " << d.tableKey << " shows " << d.tableView << " chips of account " << d.account
                    << ", the store holds " << d.stake;
    }
    tables_.reset();
    server_.reset();
    module_.lobby.reset();
  }
  void TearDown() override {
    StopServer();
    module_.store.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  virtual void Configure(GameConfig&) {}
  virtual void ConfigureNet(server::net::ServerConfig&) {}
  unsigned networkThreads_ = 2;

  static std::optional<std::string> DevToken(std::string_view token) {
    if (token.rfind("dev:", 0) != 0) return std::nullopt;
    return std::string(token.substr(4));
  }

  RecordingClient& Login(const std::string& name) {
    clients_.push_back(std::make_unique<RecordingClient>());
    RecordingClient& c = *clients_.back();
    names_[&c] = name;
    netlib::test::SignIn(c, server_->Port(), name);
    return c;
  }

  // Sends a join request; true once the table room is joined.
  bool JoinByBoot(RecordingClient& c, std::int64_t boot) {
    auto params = protocol::ParamObject::Create();
    params->PutLong("boot_amount", boot);
    return SendJoin(c, TableDirectory::kJoinByBoot, params);
  }
  bool JoinByCode(RecordingClient& c, const std::string& code, std::int64_t boot = 0) {
    auto params = protocol::ParamObject::Create();
    params->PutUtfString("referral_code", code);
    if (boot > 0) params->PutLong("boot_amount", boot);
    return SendJoin(c, TableDirectory::kJoinByReferral, params);
  }
  bool SendJoin(RecordingClient& c, const char* cmd, std::shared_ptr<protocol::ParamObject> params) {
    c.events.clear();
    EXPECT_TRUE(c->SendExtensionRequest(cmd, params));
    PumpUntil({c.get()}, [&] {
      return c.Count(ServerEventType::kRoomJoin) > 0 || c.Count(ServerEventType::kRoomJoinError) > 0;
    });
    return c.Count(ServerEventType::kRoomJoin) > 0;
  }
  std::shared_ptr<netlib::Room> TableOf(RecordingClient& c) { return c->LastJoinedRoom(); }

  // A table command from the client, with its token.
  void Command(RecordingClient& c, const std::string& cmd,
               std::shared_ptr<protocol::ParamObject> params = nullptr, const std::string& token = "") {
    if (!params) params = protocol::ParamObject::Create();
    params->PutUtfString("token", token.empty() ? "dev:" + names_[&c] : token);
    EXPECT_TRUE(c->SendExtensionRequest("control." + cmd, params, TableOf(c)));
  }
  static std::shared_ptr<protocol::ParamObject> Bet(std::int64_t bet, bool isBlind, bool show = false) {
    auto p = protocol::ParamObject::Create();
    p->PutLong("bet", bet);
    p->PutBool("isBlind", isBlind);
    p->PutBool("show", show);
    p->PutBool("table_show", false);
    return p;
  }

  std::vector<RecordingClient*> All() {
    std::vector<RecordingClient*> out;
    for (auto& c : clients_)
      out.push_back(c.get());
    return out;
  }
  std::vector<netlib::ServerClient*> Raw(const std::vector<RecordingClient*>& cs) {
    std::vector<netlib::ServerClient*> out;
    for (auto* c : cs)
      out.push_back(c->get());
    return out;
  }
  bool Pump(const std::function<bool()>& pred, std::chrono::milliseconds timeout = netlib::test::kWait) {
    return PumpUntil(Raw(All()), pred, timeout);
  }

  static std::string RoomString(RecordingClient& c, const char* name) {
    auto room = c->LastJoinedRoom();
    auto v = room ? room->GetVariable(name) : nullptr;
    return v && v->Type() == protocol::ValueType::kUtfString ? v->GetStringValue() : std::string();
  }
  static std::shared_ptr<netlib::UserVariable> UserVar(RecordingClient& c, std::int32_t user,
                                                       const char* name) {
    auto room = c->LastJoinedRoom();
    auto u = room ? room->GetUserById(user) : nullptr;
    return u ? u->GetVariable(name) : nullptr;
  }
  static bool UserBool(RecordingClient& c, std::int32_t user, const char* name) {
    auto v = UserVar(c, user, name);
    return v && v->Type() == protocol::ValueType::kBool && v->GetBoolValue();
  }
  static std::string UserString(RecordingClient& c, std::int32_t user, const char* name) {
    auto v = UserVar(c, user, name);
    return v && v->Type() == protocol::ValueType::kUtfString ? v->GetStringValue() : std::string();
  }
  static std::int32_t Me(RecordingClient& c) { return c->MySelf()->Id(); }

  // The notifications' "game-state" values in arrival order.
  static std::vector<std::string> States(const RecordingClient& c) {
    std::vector<std::string> out;
    for (const auto& e : c.events) {
      if (e.type != ServerEventType::kExtensionResponse || e.cmd != "notification") continue;
      if (const auto* s = e.params->FindUtfString("game-state")) out.push_back(*s);
    }
    return out;
  }
  static bool Saw(const RecordingClient& c, const std::string& state) {
    const auto states = States(c);
    return std::find(states.begin(), states.end(), state) != states.end();
  }
  static std::vector<std::string> Errors(const RecordingClient& c) {
    std::vector<std::string> out;
    for (const auto& e : c.events) {
      if (e.type == ServerEventType::kExtensionResponse && e.cmd == "error") {
        const auto* m = e.params->FindUtfString("message");
        out.push_back(m ? *m : "");
      }
    }
    return out;
  }

  store::Account Account(const std::string& name) { return module_.store->FindAccount(name).value(); }
  bool LedgerOk() {
    std::ostringstream out;
    std::ostringstream err;
    const int status = LedgerCheck::Run(folder_ / "teenpatti.sqlite3", out, err);
    EXPECT_EQ(status, 0) << out.str() << err.str();
    return status == 0;
  }

  std::filesystem::path folder_;
  lobby::LobbyModule module_;
  GameConfig config_;
  std::unique_ptr<server::net::Server> server_;
  std::shared_ptr<TableDirectory> tables_;
  std::vector<std::unique_ptr<RecordingClient>> clients_;
  std::map<RecordingClient*, std::string> names_;
};

}  // namespace server::game::test
