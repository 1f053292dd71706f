#pragma once
// A real teenpatti server on a free loopback port, and clients that record every event they process.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/netlib/Room.h"
#include "platform/netlib/ServerClient.h"
#include "platform/netlib/User.h"
#include "protocol/ParamObject.h"
#include "server/net/DevLoginCheck.h"
#include "server/net/Room.h"
#include "server/net/Server.h"
#include "server/net/User.h"

namespace netlib::test {

// The bound of a wait for the server: it only ends a test that would otherwise hang, so it is far beyond
// what an answer takes on a loaded machine under a sanitizer.
inline constexpr auto kWait = std::chrono::minutes(1);

// Calls ProcessEvents until pred holds or the time is up.
inline bool PumpUntil(const std::vector<ServerClient*>& clients, const std::function<bool()>& pred,
                      std::chrono::milliseconds timeout = kWait) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    for (auto* c : clients)
      c->ProcessEvents();
    if (pred()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Lets messages in flight arrive, so that tests can assert that something did NOT happen.
inline void Settle(const std::vector<ServerClient*>& clients,
                   std::chrono::milliseconds time = std::chrono::milliseconds(150)) {
  PumpUntil(
      clients, [] { return false; }, time);
}

struct RecordingClient {
  std::shared_ptr<ServerClient> client = ServerClient::Create();
  std::vector<ServerEvent> events;

  RecordingClient() {
    for (int t = 0; t < kServerEventTypeCount; ++t) {
      client->AddEventListener(static_cast<ServerEventType>(t),
                               [this](const ServerEvent& e) { events.push_back(e); });
    }
  }
  ServerClient* operator->() { return client.get(); }
  ServerClient* get() { return client.get(); }

  std::vector<ServerEvent> Of(ServerEventType type) const {
    std::vector<ServerEvent> out;
    for (const auto& e : events) {
      if (e.type == type) out.push_back(e);
    }
    return out;
  }
  std::size_t Count(ServerEventType type) const { return Of(type).size(); }
  bool WaitFor(ServerEventType type, std::size_t count = 1) {
    return PumpUntil({client.get()}, [&] { return Count(type) >= count; });
  }
};

// Connects `c` to the server on `port` and signs in with the development token "dev:<name>"; false (and a
// test failure) when the connection or the login does not come.
inline bool SignIn(RecordingClient& c, std::uint16_t port, const std::string& name) {
  ConfigData config;
  config.host = "127.0.0.1";
  config.port = port;
  config.zone = "TeenPatti";
  c->Connect(config);
  if (!c.WaitFor(ServerEventType::kConnection) || !c.Of(ServerEventType::kConnection).back().success) {
    ADD_FAILURE() << name << " could not connect";
    return false;
  }
  auto params = protocol::ParamObject::Create();
  params->PutUtfString("token", "dev:" + name);
  if (!c->Login("", "", config.zone, params) || !c.WaitFor(ServerEventType::kLogin)) {
    ADD_FAILURE() << name << " was not signed in";
    return false;
  }
  return true;
}

// Signs in as SignIn does, then joins "The Lobby".
inline bool EnterLobby(RecordingClient& c, std::uint16_t port, const std::string& name) {
  if (!SignIn(c, port, name)) return false;
  const auto joins = c.Count(ServerEventType::kRoomJoin);
  if (!c->JoinRoom("The Lobby") || !c.WaitFor(ServerEventType::kRoomJoin, joins + 1)) {
    ADD_FAILURE() << name << " did not enter the lobby";
    return false;
  }
  return true;
}

class LoopbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server::net::ServerConfig config;
    config.port = 0;
    config.threads = 2;
    config.lobbyAnnouncesUsers = true;  // these tests meet in the lobby and watch each other there
    Configure(config);
    server_ = std::make_unique<server::net::Server>(config, std::make_shared<server::net::DevLoginCheck>());
    auto& zone = server_->GetZone();
    zone.AddRequestHandler(
        "echo", [](const server::net::ExtensionRequest& r) { r.user->SendResponse("echo", r.params); });
    zone.AddRequestHandler(
        "boom", [](const server::net::ExtensionRequest&) -> void { throw std::runtime_error("boom"); });
    // A stand-in for the game's table join: the named table, created on first use.
    zone.AddRequestHandler("join_table", [&zone](const server::net::ExtensionRequest& r) {
      const std::string name = r.params->GetUtfString("table");
      auto room = zone.FindRoom(name);
      if (!room) room = zone.CreateRoom(TableSettings(name), InstallTable);
      if (room) zone.JoinRoom(r.user, room);
    });
    server_->Start();
    port_ = server_->Port();
  }
  void TearDown() override { server_->Stop(); }

  virtual void Configure(server::net::ServerConfig&) {}

  static server::net::RoomSettings TableSettings(const std::string& name) {
    server::net::RoomSettings s;
    s.name = name;
    s.group = "table";
    s.maxUsers = 5;
    s.clientWritableVariables = {"dealerImageNumber"};
    s.variables.PutDouble("boot", 100.0);
    s.variables.PutUtfString("gameState", "Waiting");
    return s;
  }
  static void InstallTable(server::net::Room& room) {
    room.AddRequestHandler("control.place_bet", [&room](const server::net::ExtensionRequest& r) {
      protocol::ParamObject vars;
      vars.PutDouble("lastBet", r.params->GetDouble("bet"));
      room.SetVariables(vars);
      auto note = protocol::ParamObject::Create();
      auto bet = protocol::ParamObject::Create();
      bet->PutInt("id", r.user->Id());
      bet->PutDouble("bet", r.params->GetDouble("bet"));
      note->PutParamObject("place_bet", bet);
      room.Broadcast("notification", note);
    });
  }

  ConfigData Config() const {
    ConfigData c;
    c.host = "127.0.0.1";
    c.port = port_;
    c.zone = "TeenPatti";
    return c;
  }

  // Connects, logs in as name and, unless told otherwise, joins "The Lobby".
  void Enter(RecordingClient& c, const std::string& name, bool joinLobby = true) {
    ASSERT_TRUE(joinLobby ? EnterLobby(c, port_, name) : SignIn(c, port_, name));
  }

  void JoinTable(RecordingClient& c, const std::string& table) {
    const auto joins = c.Count(ServerEventType::kRoomJoin);
    auto params = protocol::ParamObject::Create();
    params->PutUtfString("table", table);
    ASSERT_TRUE(c->SendExtensionRequest("join_table", params));
    ASSERT_TRUE(c.WaitFor(ServerEventType::kRoomJoin, joins + 1));
    ASSERT_EQ(c->LastJoinedRoom()->Name(), table);
  }

  std::unique_ptr<server::net::Server> server_;
  std::uint16_t port_ = 0;
};

}  // namespace netlib::test
