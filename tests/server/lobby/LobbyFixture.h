#pragma once
// The real server on a loopback port with the lobby installed over a real store file, and clients that
// log in as development users and ask the lobby room.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/netlib/UserVariable.h"
#include "server/lobby/LobbyService.h"
#include "server/net/Room.h"
#include "server/net/Server.h"
#include "server/store/Store.h"
#include "tests/platform/netlib/LoopbackFixture.h"
#include "tests/server/store/StoreFixture.h"

namespace server::lobby::test {

using netlib::ServerEventType;
using netlib::test::PumpUntil;
using netlib::test::RecordingClient;
using netlib::test::Settle;
using json = nlohmann::json;

class LobbyFixture : public ::testing::Test {
 protected:
  static constexpr std::int64_t kStart = store::test::kTestStart;

  void SetUp() override {
    folder_ = store::test::MakeTempFolder("tp-lobby");
    store::StoreOptions options;
    options.newAccountGrant = 5000;
    options.fastPinHashing = true;
    options.fullSync = false;
    options.clock = [this] { return now_.load(); };
    std::string error;
    store_ = store::Store::Open(folder_ / "teenpatti.sqlite3", options, error);
    ASSERT_TRUE(store_) << error;

    config_ = LobbyConfig::Defaults(kStart);
    config_.videosPerDay = 2;
    config_.videoReward = 300;
    config_.dailyBonus = {100, 200, 300};
    config_.avatarUrl = "http://127.0.0.1:9934/avatars/{id}.png";
    Configure(config_);

    server::net::ServerConfig net;
    net.port = 0;
    server_ = std::make_unique<server::net::Server>(net, std::make_shared<server::net::DevLoginCheck>());
    auto lobby = server_->GetZone().FindRoom("The Lobby");
    ASSERT_TRUE(lobby);
    LobbyHooks hooks;
    // Stands in for the identity service's token check: "dev:<name>" proves <name>.
    hooks.verifyToken = [](std::string_view token) -> std::optional<std::string> {
      if (token.rfind("dev:", 0) != 0) return std::nullopt;
      return std::string(token.substr(4));
    };
    hooks.deleteIdentity = [this](const std::string& id) {
      deletedIdentities_.push_back(id);
      return true;
    };
    service_ = InstallLobby(server_->GetZone(), *lobby, *store_, config_, hooks);
    server_->Start();
  }
  // Clients live in the test body and are gone by now; stopping the server closes their sessions.
  void TearDown() override {
    server_->Stop();
    service_.reset();
    store_.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  virtual void Configure(LobbyConfig&) {}

  void Enter(RecordingClient& c, const std::string& name) {
    ASSERT_TRUE(netlib::test::EnterLobby(c, server_->Port(), name));
    names_[&c] = name;
  }

  // Sends a lobby command with the sender's token (or the given one) and forgets earlier events.
  void Send(RecordingClient& c, const std::string& command,
            std::shared_ptr<protocol::ParamObject> params = nullptr, const char* token = nullptr) {
    if (!params) params = protocol::ParamObject::Create();
    if (!params->ContainsKey("token")) params->PutUtfString("token", token ? token : "dev:" + names_[&c]);
    c.events.clear();
    ASSERT_TRUE(c->SendExtensionRequest("control." + command, params, c->GetRoomByName("The Lobby")));
  }
  // The next response of that name, or null after the wait.
  std::shared_ptr<protocol::ParamObject> Await(RecordingClient& c, const std::string& response) {
    std::shared_ptr<protocol::ParamObject> found;
    PumpUntil({c.get()}, [&] {
      for (const auto& e : c.events) {
        if (e.type == ServerEventType::kExtensionResponse && e.cmd == response) {
          found = e.params;
          return true;
        }
      }
      return false;
    });
    return found;
  }
  std::shared_ptr<protocol::ParamObject> Ask(RecordingClient& c, const std::string& command,
                                             std::shared_ptr<protocol::ParamObject> params = nullptr,
                                             const std::string& response = "") {
    Send(c, command, std::move(params));
    return Await(c, response.empty() ? command : response);
  }
  // True when no response of that name arrived within a short while.
  bool Silent(RecordingClient& c, const std::string& response) {
    Settle({c.get()}, std::chrono::milliseconds(300));
    for (const auto& e : c.events) {
      if (e.type == ServerEventType::kExtensionResponse && e.cmd == response) return false;
    }
    return true;
  }
  static json Value(const std::shared_ptr<protocol::ParamObject>& reply) {
    if (!reply || !reply->FindUtfString("value")) return json();
    return json::parse(*reply->FindUtfString("value"), nullptr, false);
  }
  store::Account AccountOf(const std::string& name) { return store_->EnsureAccount(name).value(); }

  std::filesystem::path folder_;
  std::atomic<std::int64_t> now_{kStart};
  std::unique_ptr<store::Store> store_;
  LobbyConfig config_;
  std::unique_ptr<server::net::Server> server_;
  std::shared_ptr<LobbyService> service_;
  std::vector<std::string> deletedIdentities_;
  std::map<RecordingClient*, std::string> names_;
};

}  // namespace server::lobby::test
