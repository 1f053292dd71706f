// The login screen when the bundled server is the problem: one that died is started again once and
// the user retries; one that cannot start is reported in its own words, and nothing else is tried.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "client/net/BundledServer.h"
#include "client/net/ConnectionErrorDialog.h"
#include "platform/engine/Button.h"
#include "tests/support/ConnectionFixture.h"
#include "tests/support/LogCapture.h"

namespace nettest {
namespace {

class LocalServerFailureTest : public ConnectionFixture {
 protected:
  void TearDown() override {
    ConnectionSettings::SetLocalServer(nullptr);
    ConnectionSettings::SetUnavailable("");
    ConnectionFixture::TearDown();
  }
  bool FailureShown() {
    return ConnectionErrorDialog::Instance != nullptr && ConnectionErrorDialog::Instance->Shown();
  }
  std::string FailureText() {
    return testsupport::WithoutFontTags(ConnectionErrorDialog::Instance->message->Text());
  }
  bool RetryOffered() { return ConnectionErrorDialog::Instance->retryButton->GetObject().ActiveSelf(); }
  void Kill(BundledServer& local) {
    ::kill(local.pid(), SIGKILL);
    for (int i = 0; i < 500 && local.Alive(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
};

TEST_F(LocalServerFailureTest, ADeadBundledServerIsRestartedOnceThenReportedAndLeftAlone) {
  const auto data = testsupport::FreshTestFolder("local-server");
  BundledServer local;
  std::string error;
  ASSERT_TRUE(local.Start(TP_SERVER_EXECUTABLE, data, {}, &error)) << error;
  ConnectionSettings::SetLocalServer(&local);
  contexts->network.connectionConfigs().value->port = local.port();

  Kill(local);
  LoginConnectionService::singleton().Login("dev:asha");
  ASSERT_TRUE(FramesUntil([&] { return FailureShown(); }));
  EXPECT_EQ(FailureText(), "The local game server had stopped and was started again.");
  EXPECT_TRUE(RetryOffered());
  EXPECT_TRUE(local.Alive());

  // Dead again: not restarted a second time; its reason is shown and no attempt connects any more.
  ConnectionErrorDialog::Instance->Hide();
  Kill(local);
  LoginConnectionService::singleton().Login("dev:asha");
  ASSERT_TRUE(FramesUntil([&] { return FailureShown(); }));
  EXPECT_EQ(FailureText(),
            "The local game server cannot start: the bundled server stopped again after it was restarted");
  EXPECT_FALSE(RetryOffered());
  EXPECT_FALSE(local.Alive());

  auto before = LoginConnectionService::singleton().client;
  LoginConnectionService::singleton().Login("dev:asha");
  EXPECT_EQ(LoginConnectionService::singleton().client, before) << "no new connection was made";
  EXPECT_TRUE(FailureShown());
  std::filesystem::remove_all(data);
}

TEST_F(LocalServerFailureTest, ABundledServerThatCouldNotStartIsTheLoginScreensMessage) {
  // What main() does when the server said why it stopped.
  ConnectionSettings::SetUnavailable("cannot listen on 127.0.0.1:9933: Address already in use");
  eng->LoadScene(scenes::kLogin);
  Frames(2);
  ASSERT_TRUE(FailureShown());
  EXPECT_EQ(FailureText(),
            "The local game server cannot start: cannot listen on 127.0.0.1:9933: Address already in use");
  EXPECT_FALSE(RetryOffered());
  const auto before = LoginConnectionService::singleton().client;
  LoginConnectionService::singleton().Login("dev:asha");
  Frames(2);
  EXPECT_EQ(LoginConnectionService::singleton().client, before) << "never a default address instead";
}

}  // namespace
}  // namespace nettest
