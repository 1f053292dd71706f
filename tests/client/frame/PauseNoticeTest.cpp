// The table tells the server when the app goes to the background and comes back; the lobby does not.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "client/ecs/NetworkContext.h"
#include "client/scenes/Scenes.h"
#include "platform/engine/Engine.h"
#include "platform/netlib/Room.h"
#include "platform/netlib/ServerClient.h"
#include "protocol/ParamObject.h"
#include "server/net/DevLoginCheck.h"
#include "server/net/Room.h"
#include "server/net/Server.h"
#include "server/net/User.h"
#include "tests/support/ProgramFixture.h"

namespace {

class PauseNoticeTest : public testsupport::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    scenes::RegisterScenes(*eng);
    server::net::ServerConfig config;
    config.port = 0;
    config.threads = 1;
    server_ = std::make_unique<server::net::Server>(config, std::make_shared<server::net::DevLoginCheck>());
    auto& zone = server_->GetZone();
    for (const char* name : {"The Lobby", "Table 1"}) {
      server::net::RoomSettings settings;
      settings.name = name;
      zone.CreateRoom(settings, [this](server::net::Room& room) {
        room.AddRequestHandler("control.user_pause", [this, &room](const server::net::ExtensionRequest& r) {
          std::lock_guard<std::mutex> hold(lock_);
          notices_.push_back(room.Name() + (r.params->GetBool("userPause") ? " true" : " false") +
                             (r.params->ContainsKey("token") ? " token" : ""));
        });
      });
    }
    server_->Start();

    client_ = netlib::ServerClient::Create();
    netlib::ConfigData c;
    c.host = "127.0.0.1";
    c.port = server_->Port();
    c.zone = "TeenPatti";
    bool loggedIn = false;
    int joined = 0;
    client_->AddEventListener(netlib::ServerEventType::kConnection, [&](const netlib::ServerEvent& e) {
      auto params = protocol::ParamObject::Create();
      params->PutUtfString("token", "dev:asha");
      if (e.success) client_->Login("", "", "TeenPatti", params);
    });
    client_->AddEventListener(netlib::ServerEventType::kLogin,
                              [&](const netlib::ServerEvent&) { loggedIn = true; });
    client_->AddEventListener(netlib::ServerEventType::kRoomJoin,
                              [&](const netlib::ServerEvent&) { ++joined; });
    client_->Connect(c);
    ASSERT_TRUE(Pump([&] { return loggedIn; }));
    client_->JoinRoom("The Lobby");
    ASSERT_TRUE(Pump([&] { return joined == 1; }));
    client_->RemoveAllEventListeners();
    contexts->network.ReplaceConnection(client_);
  }
  void TearDown() override {
    client_->Disconnect();
    server_->Stop();
    ProgramFixture::TearDown();
  }
  bool Pump(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < until) {
      client_->ProcessEvents();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  // What the server heard, once `atLeast` notices arrived or the wait ran out.
  std::vector<std::string> Notices(std::size_t atLeast,
                                   std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    Pump(
        [&] {
          std::lock_guard<std::mutex> hold(lock_);
          return notices_.size() >= atLeast;
        },
        timeout);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::lock_guard<std::mutex> hold(lock_);
    return notices_;
  }
  void PauseAndResume() {
    eng->SetPaused(true);
    Frames(1);
    eng->SetPaused(false);
    Frames(1);
  }

  std::unique_ptr<server::net::Server> server_;
  std::shared_ptr<netlib::ServerClient> client_;
  std::mutex lock_;
  std::vector<std::string> notices_;
};

TEST_F(PauseNoticeTest, AtATablePauseAndResumeReachTheTableRoomWithoutAToken) {
  int joined = 0;
  client_->AddEventListener(netlib::ServerEventType::kRoomJoin,
                            [&](const netlib::ServerEvent&) { ++joined; });
  client_->JoinRoom("Table 1");
  ASSERT_TRUE(Pump([&] { return joined == 1; }));
  eng->LoadScene(scenes::kTeenPatti);
  Frames(2);
  PauseAndResume();
  EXPECT_EQ(Notices(2), (std::vector<std::string>{"Table 1 true", "Table 1 false"}));
}

TEST_F(PauseNoticeTest, InTheLobbyAndAtLoginNothingIsSent) {
  for (const char* scene : {scenes::kLogin, scenes::kDashboard}) {
    eng->LoadScene(scene);
    Frames(2);
    PauseAndResume();
  }
  EXPECT_TRUE(Notices(1, std::chrono::milliseconds(300)).empty());
}

}  // namespace
