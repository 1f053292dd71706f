// The login scene against servers that do not play along: the client's own time-outs end each wait
// with a message and a retry, and what a server says goes into the log escaped and cut short.
#include <gtest/gtest.h>

#include <string>

#include "client/net/ConnectionErrorDialog.h"
#include "client/services/screens/Loading.h"
#include "platform/engine/Button.h"
#include "tests/support/ConnectionFixture.h"
#include "tests/support/HostileServer.h"
#include "tests/support/LogCapture.h"

namespace nettest {
namespace {

using testsupport::HostileServer;
using Mode = HostileServer::Mode;
using protocol::MessageType;

class HostileServerTest : public ConnectionFixture {
 protected:
  void Target(const HostileServer& hostile) {
    ConnectionConfigs& configs = *contexts->network.connectionConfigs().value;
    configs.port = hostile.Port();
    configs.connectTimeoutSeconds = 1;
    configs.answerTimeoutSeconds = 3;
  }
  bool FailureShown() {
    return ConnectionErrorDialog::Instance != nullptr && ConnectionErrorDialog::Instance->Shown();
  }
  std::string FailureText() {
    return testsupport::WithoutFontTags(ConnectionErrorDialog::Instance->message->Text());
  }
  bool RetryOffered() { return ConnectionErrorDialog::Instance->retryButton->GetObject().ActiveSelf(); }
  bool OverlayShown() { return Loading::Instance->panel->ActiveSelf(); }
};

TEST_F(HostileServerTest, EveryWaitOnASilentServerEndsWithAMessageAndARetry) {
  struct Case {
    Mode mode;
    MessageType lastSent;  // what the client asked and never heard back on
    const char* logged;
    const char* shown;
  };
  const Case cases[] = {
      {Mode::kSilent, MessageType::kHandshake,
       "no answer from 127.0.0.1:", "The game server could not be reached. Is it running?"},
      {Mode::kHandshakeOnly, MessageType::kLogin, "The server did not answer the zone login in time",
       "The game server does not answer. Try again in a while."},
      {Mode::kNoLobbyJoin, MessageType::kJoinRoom, "The server did not answer the lobby join in time",
       "The game server does not answer. Try again in a while."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    testsupport::LogCapture log;
    HostileServer hostile(c.mode);
    Target(hostile);
    const int enabledBefore = buttonEnabled.load();
    LoginConnectionService::singleton().Login("dev:asha");
    ASSERT_TRUE(FramesUntil([&] { return FailureShown(); }));
    EXPECT_TRUE(hostile.Received(c.lastSent));
    EXPECT_TRUE(log.Contains(c.logged));
    EXPECT_EQ(FailureText(), c.shown);
    EXPECT_TRUE(RetryOffered());
    EXPECT_FALSE(OverlayShown());
    EXPECT_GT(buttonEnabled.load(), enabledBefore) << "the form is usable again";
    // The network thread closes the abandoned connection after the message is up.
    EXPECT_TRUE(FramesUntil([&] { return !Client().IsConnected(); })) << "the attempt was given up";
    EXPECT_EQ(eng->ActiveSceneName(), scenes::kLogin);
    ConnectionErrorDialog::Instance->Hide();
  }
}

TEST_F(HostileServerTest, AServersGoodbyeIsLoggedEscapedAndCutShort) {
  // 2,000 lines' worth of text with NUL bytes and terminal control sequences (the decoder itself refuses
  // what is not UTF-8).
  std::string reason;
  for (int i = 0; i < 2000; ++i)
    reason += std::string("line\n\0\x1b[31m", 12);
  testsupport::LogCapture log;
  HostileServer hostile(Mode::kRudeDisconnect, reason);
  Target(hostile);
  LoginConnectionService::singleton().Login("dev:asha");
  ASSERT_TRUE(FramesUntil([&] { return FailureShown(); }));
  EXPECT_EQ(FailureText(), "The connection to the game server was lost.");
  int mentions = 0;
  for (std::string line : log.Lines()) {
    if (!line.empty() && line.back() == '\n') line.pop_back();
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_EQ(line.find('\0'), std::string::npos);
    EXPECT_EQ(line.find('\x1b'), std::string::npos);
    EXPECT_LT(line.size(), 600u);
    mentions += line.find("line\\n\\x00") != std::string::npos ? 1 : 0;
  }
  EXPECT_GE(mentions, 1) << "the reason is in the log, escaped";
  EXPECT_LE(mentions, 3);
  EXPECT_TRUE(log.Contains("(" + std::to_string(reason.size()) + " bytes)")) << "and says it was cut";
}

}  // namespace
}  // namespace nettest
