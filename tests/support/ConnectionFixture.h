#pragma once
// The login scene against a real server over loopback, with an ID token source that answers on a
// worker thread as the identity service does.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "client/ecs/NetworkContext.h"
#include "client/net/ConnectionSettings.h"
#include "client/net/LoginConnectionService.h"
#include "client/net/NetworkEntityService.h"
#include "client/scenes/Scenes.h"
#include "client/services/screens/Toast.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Label.h"
#include "platform/engine/Object.h"
#include "platform/netlib/ServerClient.h"
#include "platform/netlib/ServerEvent.h"
#include "tests/support/PlainText.h"
#include "tests/support/SignedInFixture.h"
#include "tests/support/TestGameServer.h"
#include "tests/support/TokenThreads.h"

namespace nettest {

class ConnectionFixture : public testsupport::SignedInFixture {
 protected:
  explicit ConnectionFixture(std::vector<std::string> recorded = {}) : recorded_(std::move(recorded)) {}

  void SetUp() override {
    ProgramFixture::SetUp();
    server = std::make_unique<testsupport::TestGameServer>(recorded_);
    auto configs = std::make_shared<ConnectionConfigs>();
    configs->port = server->Port();
    ConnectionSettings::Set(configs);
    NetworkEntityService::singleton().SetTokenProvider(&tokens);
    LoginConnectionService::singleton().enableLoginButton = [this] { ++buttonEnabled; };
    scenes::RegisterScenes(*eng);
    eng->LoadScene(scenes::kLogin);
    Frames(2);
  }
  void TearDown() override {
    TearDownSignedIn(tokens);
    server.reset();
  }

  bool InLobby() { return eng->ActiveSceneName() == scenes::kDashboard; }
  // The lobby asks the server for its screens as it starts and for the chips 1 s and 2 s later: this lets
  // all of that go out, and has it reach the server by a round trip behind it (a session's requests are
  // handled in order).
  void SettleLobbyStart() {
    Seconds(2.2f);
    Answer("The Lobby", "lobby_start_settled", protocol::ParamObject::Create());
  }
  netlib::ServerClient& Client() { return *contexts->network.connection().value; }
  // Has the server answer from `room` with the response `cmd` carrying `payload` (the test server's
  // "reply"), and runs frames until the client has handled it.
  void Answer(const std::string& room, const std::string& cmd,
              std::shared_ptr<protocol::ParamObject> payload) {
    auto request = protocol::ParamObject::Create();
    request->PutUtfString("cmd", cmd);
    request->PutParamObject("payload", std::move(payload));
    int answered = 0;
    const auto id =
        Client().AddEventListener(netlib::ServerEventType::kExtensionResponse,
                                  [&](const netlib::ServerEvent& e) { answered += e.cmd == cmd; });
    Client().SendExtensionRequest("reply", request, Client().GetRoomByName(room));
    EXPECT_TRUE(FramesUntil([&] { return answered > 0; })) << cmd;
    Client().RemoveEventListener(id);
  }
  std::string ToastText() { return testsupport::WithoutFontTags(Toast::Instance->message->Text()); }
  bool ToastShown() { return Toast::Instance->panel->ActiveSelf(); }

  std::unique_ptr<testsupport::TestGameServer> server;
  testsupport::NumberedTokens tokens;
  std::atomic<int> buttonEnabled{0};

 private:
  std::vector<std::string> recorded_;
};

}  // namespace nettest
