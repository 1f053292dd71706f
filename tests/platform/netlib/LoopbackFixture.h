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

inline constexpr auto kWait = std::chrono::seconds(5);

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
    c->Connect(Config());
    ASSERT_TRUE(c.WaitFor(ServerEventType::kConnection));
    ASSERT_TRUE(c.Of(ServerEventType::kConnection).back().success);
    auto params = protocol::ParamObject::Create();
    params->PutUtfString("token", "dev:" + name);
    ASSERT_TRUE(c->Login("", "", c->Config().zone, params));
    ASSERT_TRUE(c.WaitFor(ServerEventType::kLogin));
    if (joinLobby) {
      const auto joins = c.Count(ServerEventType::kRoomJoin);
      ASSERT_TRUE(c->JoinRoom("The Lobby"));
      ASSERT_TRUE(c.WaitFor(ServerEventType::kRoomJoin, joins + 1));
    }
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
