/*
 * Drives the login from the token to the lobby, and through the ways it can fail: no token, a
 * refusal by the server, no server listening, and a connection lost later. Each test calls Login()
 * and then runs frames until a visible result appears, since the answers arrive while frames run.
 * Results are read from the toast, the error dialog, the log, the active scene and buttonEnabled,
 * which counts how often the login button was given back.
 */
#include <gtest/gtest.h>

#include "client/net/ConnectionErrorDialog.h"
#include "client/services/screens/Toast.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/Button.h"
#include "platform/engine/Label.h"
#include "platform/engine/Object.h"
#include "platform/netlib/Room.h"
#include "platform/netlib/User.h"
#include "tests/support/ConnectionFixture.h"
#include "tests/support/LogCapture.h"

namespace nettest {
namespace {

class LoginConnectionServiceTest : public ConnectionFixture {};

TEST_F(LoginConnectionServiceTest, ASignedInUserReachesTheLobbyWithTheClientKept) {
  // Analytics reports are static, so those of an earlier login are dropped before this one is
  // judged.
  analytics::Analytics::ClearReports();
  auto& service = LoginConnectionService::singleton();
  service.Login("dev:asha");
  ASSERT_TRUE(FramesUntil([&] { return InLobby(); }));
  EXPECT_EQ(contexts->network.connection().value, service.client);
  EXPECT_EQ(Client().MySelf()->Name(), "asha");
  ASSERT_NE(Client().GetRoomByName("The Lobby"), nullptr);
  EXPECT_TRUE(Client().GetRoomByName("The Lobby")->IsJoined());
  const auto reports = analytics::Analytics::Reports();
  EXPECT_NE(std::find(reports.begin(), reports.end(), "user_id asha"), reports.end());
  EXPECT_NE(std::find(reports.begin(), reports.end(), "login"), reports.end());
  EXPECT_GE(buttonEnabled.load(), 1);
}

TEST_F(LoginConnectionServiceTest, WithoutATokenNoLoginIsSentAndTheUserIsTold) {
  testsupport::LogCapture log;
  LoginConnectionService::singleton().Login(std::nullopt);
  ASSERT_TRUE(FramesUntil([&] { return ToastShown(); }));
  EXPECT_EQ(ToastText(), "Some thing went wrong..");
  // The toast can come before a login wrongly sent is answered; these frames give such an answer
  // time to arrive before MySelf() is checked.
  SettleFrames(12);
  EXPECT_FALSE(Client().MySelf()) << "no zone login happened";
  EXPECT_FALSE(log.Contains("Login successful"));
}

TEST_F(LoginConnectionServiceTest, RefusedLoginsShowTheServersRenderedText) {
  struct Case {
    const char* token;
    const char* text;
  };
  // The second case also checks that the server's argument is put into the text: "Bot" in the
  // token comes back in "You are a Bot".
  for (const Case& c : {Case{"refuse:201", "Download latest version to play the game!!"},
                        Case{"refuse:200:Bot", "You are a Bot, You can not play the game!!"}}) {
    // A new capture for each round; with a shared one, the wait below would end at once on the
    // first round's "Login failed: " line.
    testsupport::LogCapture log;
    // Reset for each round, so the count of two below belongs to this login alone.
    buttonEnabled = 0;
    LoginConnectionService::singleton().Login(c.token);
    ASSERT_TRUE(FramesUntil([&] { return log.Contains("Login failed: "); })) << c.token;
    EXPECT_EQ(ToastText(), c.text);
    EXPECT_TRUE(log.Contains(std::string("Login failed: ") + c.text));
    EXPECT_FALSE(eng->FindObject("Canvas/Loading/Overlay")->ActiveSelf());
    EXPECT_GE(buttonEnabled.load(), 2) << "after the connection, and again after the refusal";
    EXPECT_EQ(eng->ActiveSceneName(), scenes::kLogin);
  }
}

TEST_F(LoginConnectionServiceTest, ASecondLoginReplacesTheFirstClient) {
  auto& service = LoginConnectionService::singleton();
  service.Login("dev:first");
  // The test keeps its own handle, so the replaced client can still be examined after the service
  // has moved on.
  auto first = service.client;
  service.Login("dev:second");
  ASSERT_NE(service.client, first);
  EXPECT_EQ(contexts->network.connection().value, service.client);
  ASSERT_TRUE(FramesUntil([&] { return InLobby(); }));
  EXPECT_EQ(Client().MySelf()->Name(), "second");
  first->ProcessEvents();  // nothing of the first attempt is handled any more
  EXPECT_FALSE(first->IsConnected());
}

TEST_F(LoginConnectionServiceTest, NoServerListeningIsReportedAndTheButtonComesBack) {
  testsupport::LogCapture log;
  // The port must be read before the server is destroyed. The client is then pointed at that same
  // port, where the connection is refused.
  const std::uint16_t port = server->Port();
  server.reset();  // nothing listens there now
  contexts->network.connectionConfigs().value->port = port;
  LoginConnectionService::singleton().Login("dev:asha");
  ASSERT_TRUE(FramesUntil([&] { return ToastShown(); }));
  EXPECT_EQ(ToastText(), "Error when connecting with server..");
  EXPECT_TRUE(log.Contains("Connection failed; is the server running at all?"));
  EXPECT_GE(buttonEnabled.load(), 1);
}

TEST_F(LoginConnectionServiceTest, AConnectionLostInTheLobbyIsSaidOnTheLoginScreenWithARetry) {
  LoginConnectionService::singleton().Login("dev:asha");
  ASSERT_TRUE(FramesUntil([&] { return InLobby(); }));
  server.reset();  // the server goes away under the lobby
  // The instance is tested for null before Shown(), because the wait also runs through frames in
  // which the dialog may not exist.
  ASSERT_TRUE(FramesUntil([&] {
    return eng->ActiveSceneName() == scenes::kLogin && ConnectionErrorDialog::Instance != nullptr &&
           ConnectionErrorDialog::Instance->Shown();
  }));
  EXPECT_EQ(testsupport::WithoutFontTags(ConnectionErrorDialog::Instance->message->Text()),
            "The connection to the game server was lost.");
  EXPECT_TRUE(ConnectionErrorDialog::Instance->retryButton->GetObject().ActiveSelf());
}

}  // namespace
}  // namespace nettest
