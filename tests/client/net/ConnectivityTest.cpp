/*
 * Checks that the client notices a lost internet connection and a lagging server, and tells the
 * player at the right moment. For the first, a small web page on loopback plays the internet: the
 * checker probes a static URL, and each change it announces is collected in a list that the tests
 * count. The URL must be chosen before a checker is created, and since URL and event are shared
 * statics, the fixture resets both after each test. For the second, a logged-in client is fed
 * made-up ping times as network entities, and the tests watch the low-network dialog and what its
 * button does.
 */
#include <httplib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <vector>

#include "client/ecs/NetworkContext.h"
#include "client/net/BundledServer.h"
#include "client/net/InternetConnectivityChecker.h"
#include "client/net/LowNetwork.h"
#include "client/net/PingPong.h"
#include "client/scenes/Scenes.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Preferences.h"
#include "tests/support/ConnectionFixture.h"
#include "tests/support/ProgramFixture.h"

namespace {

// A probe page on loopback.
class ProbePage {
 public:
  // Binding here, before any listening, fixes the port, so Url() can be handed out while the page
  // is still off.
  ProbePage() {
    server_.Get("/",
                [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    port_ = server_.bind_to_any_port("127.0.0.1");
  }
  ~ProbePage() { Off(); }
  void On() {
    // Listening blocks until the server is stopped, so it gets its own thread. The loop below
    // holds the caller until the server runs, so the first probe doesn't race its start.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Can be called without On() and more than once, as the destructor does: only a joinable thread
  // is joined. Destroying a thread that is still joinable would end the program.
  void Off() {
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  // Where nothing listens: connections are refused at once.
  static std::string Offline() { return "http://127.0.0.1:1/"; }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

class ConnectivityTest : public testsupport::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    InternetConnectivityChecker::probeUrl = page.Url();
    listener = InternetConnectivityChecker::ConnectivityChangeEvent.AddListener(
        [this](InternetConnectivityChecker&, const ConnectivityEventArgs& args) { events.push_back(args); });
  }
  void TearDown() override {
    // The event is static and outlives the fixture, while the listener writes to this object's
    // list, so it has to go before the object does.
    InternetConnectivityChecker::ConnectivityChangeEvent.RemoveListener(listener);
    InternetConnectivityChecker::probeUrl.clear();
    ProgramFixture::TearDown();
  }
  // Game seconds, letting the web worker answer in between.
  void Run(float seconds) {
    // Sixty steps make one game second: Run(3) takes 180 steps but sleeps only some 360 ms of real
    // time. Game time can thus run well ahead of anything measured by the real clock.
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      eng->Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  InternetConnectivityChecker& Checker() {
    return eng->CreateObject("Checker").AddComponent<InternetConnectivityChecker>();
  }

  ProbePage page;
  std::vector<ConnectivityEventArgs> events;
  int listener = 0;
};

TEST_F(ConnectivityTest, StartingOfflineReportsOnceThenReportsTheInternetComingBack) {
  InternetConnectivityChecker::probeUrl = ProbePage::Offline();
  Checker();
  Run(3);
  // Exactly one event although several seconds passed: being offline at the start counts as a
  // change, staying offline doesn't.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_FALSE(events[0].IsConnected);
  EXPECT_TRUE(events[0].IsLocation);
  Run(2);
  EXPECT_EQ(events.size(), 1u) << "only changes are reported";

  page.On();
  InternetConnectivityChecker::probeUrl = page.Url();
  Run(5);
  EXPECT_EQ(events.size(), 1u) << "a working internet is trusted only after ten seconds";
  // Offline probes start at least a second of real time apart, so allow for one still waiting.
  for (int i = 0; i < 30 && events.size() < 2; ++i)
    Run(1);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_TRUE(events[1].IsConnected);
}

TEST_F(ConnectivityTest, StartingOnlineReportsNothingAndASecondCheckerLeaves) {
  page.On();
  InternetConnectivityChecker& first = Checker();
  Checker();
  // Longer than the ten seconds after which a working internet is trusted, so a needless "back
  // online" report would have come by now.
  Run(12);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(InternetConnectivityChecker::Instance, &first);
  EXPECT_EQ(eng->FindAllOfType<InternetConnectivityChecker>().size(), 1u);
}

// Local play needs no internet: with the bundled server running, the probe asks it, and a page chosen on the
// command line is kept.
TEST_F(ConnectivityTest, OnTheBundledServerTheProbeAsksThatServer) {
  const auto dir = testsupport::FreshTestFolder("connectivity-bundled");
  BundledServer bundled;
  std::string error;
  ASSERT_TRUE(bundled.Start(TP_SERVER_EXECUTABLE, dir / "data", {}, &error)) << error;

  // A URL that is already set wins over the bundled server; only after the clear below does
  // UseBundledServer fill in its own.
  InternetConnectivityChecker::probeUrl = ProbePage::Offline();  // as given by --probe-url
  InternetConnectivityChecker::UseBundledServer(bundled.identityUrl());
  EXPECT_EQ(InternetConnectivityChecker::probeUrl, ProbePage::Offline());

  InternetConnectivityChecker::probeUrl.clear();
  InternetConnectivityChecker::UseBundledServer(bundled.identityUrl());
  EXPECT_EQ(InternetConnectivityChecker::probeUrl, bundled.identityUrl() + "/v1/health");
  Checker();
  Run(3);
  EXPECT_TRUE(events.empty()) << "the local server answered, so nothing is offline";

  bundled.Stop();
  // Stops at the first event, so the exact count below checks that the loss was reported once.
  for (int i = 0; i < 20 && events.empty(); ++i)
    Run(1);
  ASSERT_EQ(events.size(), 1u) << "a local server that is gone is reported";
  EXPECT_FALSE(events[0].IsConnected);
  std::filesystem::remove_all(dir);
}

TEST_F(ConnectivityTest, WithoutAChoiceTheProbeTakesThePreference) {
  page.On();
  // Drops the URL that SetUp chose, as the preference is used only when none is set.
  InternetConnectivityChecker::probeUrl.clear();
  eng->Prefs().SetString(InternetConnectivityChecker::kProbeUrlPreference, page.Url());
  Checker();
  // Checked without a single step in between: the preference is taken as the component is added.
  EXPECT_EQ(InternetConnectivityChecker::probeUrl, page.Url());
}

// In the lobby over a live connection.
class LagTest : public nettest::ConnectionFixture {
 protected:
  void SetUp() override {
    ConnectionFixture::SetUp();
    LoginConnectionService::singleton().Login("dev:asha");
    ASSERT_TRUE(FramesUntil([&] { return InLobby(); }));
    Frames(2);
    // front() needs at least one PingPong to exist, so it is looked up only once the lobby has
    // been entered.
    ping = eng->FindAllOfType<PingPong>().front();
  }
  // Puts in one ping time as if it had been measured and runs a frame, so each report is handled
  // by itself and in order.
  void Report(int ms) {
    contexts->network.CreateEntity()->AddPingPongCommand(ms);
    Frames(1);
  }
  bool DialogShown() { return eng->FindObject("Canvas/LowNetwork")->ActiveSelf(); }
  PingPong* ping = nullptr;
};

TEST_F(LagTest, ReportsAreConsumedAndOnlyThreeSlowOnesInARowRaiseTheDialogOnce) {
  Report(2000);
  Report(2000);
  // Without this reset the next slow report would be the third and raise the dialog too early. The
  // count starts over, and only the last of the following three reaches it.
  Report(100);  // the run is broken
  Report(2000);
  Report(2000);
  EXPECT_FALSE(DialogShown());
  EXPECT_EQ(contexts->network.GetEntities(NetworkMatcher::PingPongCommand()).size(), 0u);
  Report(2000);
  EXPECT_TRUE(DialogShown());
  EXPECT_TRUE(ping->alerted());
  // Closed by hand, so that three more slow reports would visibly reopen it if the alert were not
  // remembered.
  eng->FindObject("Canvas/LowNetwork")->SetActive(false);
  Report(3000);
  Report(3000);
  Report(3000);
  EXPECT_FALSE(DialogShown()) << "shown once per scene";
}

TEST_F(LagTest, TheDialogsOkClosesTheConnectionAndGoesBackToLogin) {
  eng->FindAllOfType<LowNetwork>().front()->OkButton();
  Frames(2);
  EXPECT_EQ(eng->ActiveSceneName(), scenes::kLogin);
  EXPECT_FALSE(Client().IsConnected());
}

TEST_F(LagTest, TheDialogsOkWorksWithoutAClient) {
  // With no client left to disconnect, OK must still lead back to the login scene.
  contexts->network.ReplaceConnection(nullptr);
  eng->FindAllOfType<LowNetwork>().front()->OkButton();
  Frames(2);
  EXPECT_EQ(eng->ActiveSceneName(), scenes::kLogin);
}

}  // namespace
