// Adverts from sign-in to payment, against the real game server (with its lobby and store) and the
// real advert server over loopback: the readiness flags, the interstitial on "video_request", the
// rewarded video paid by the server once per video watched through, never when closed early, the
// daily limit, and an advert server that is down at start and comes back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "client/ads/AdOverlay.h"
#include "client/ads/AdsController.h"
#include "client/ads/AdsExtensions.h"
#include "client/ads/AdsUiController.h"
#include "client/ads/ScriptableAdsConfig.h"
#include "client/ecs/AdsContext.h"
#include "client/ecs/NetworkContext.h"
#include "client/net/ConnectionSettings.h"
#include "client/net/LoginConnectionService.h"
#include "client/net/NetworkEntityService.h"
#include "client/scenes/Scenes.h"
#include "client/services/screens/ScreenKit.h"
#include "platform/adsdk/InterstitialAd.h"
#include "platform/adsdk/MobileAds.h"
#include "platform/engine/Button.h"
#include "platform/engine/Input.h"
#include "platform/engine/Label.h"
#include "platform/engine/Object.h"
#include "platform/netlib/ServerClient.h"
#include "server/ads/AdServer.h"
#include "server/lobby/LobbyModule.h"
#include "server/net/DevLoginCheck.h"
#include "server/net/Server.h"
#include "tests/support/ConnectionFixture.h"
#include "tests/support/LogCapture.h"

namespace {

constexpr std::int64_t kVideoReward = 500;

// Notes what the server tells the lobby that the adverts depend on (the lobby's own screens ask for the
// interstitial on "video_request"): the "video_fetch" answers and every "chips" value.
class LobbyStandIn final : public IAnyObjectVarListener, public IAnyLongVarListener {
 public:
  LobbyStandIn() = default;
  void OnAnyObjectVar(NetworkEntity* e, const std::string& key, const ParamObjectPtr&) override {
    (void)e;
    if (key == "video_fetch") ++videoFetches;
  }
  void OnAnyLongVar(NetworkEntity*, const std::string& name, std::int64_t value) override {
    if (name == "chips") chips.push_back(value);
  }
  int videoFetches = 0;
  std::vector<std::int64_t> chips;
};

class AdsFlowTest : public testsupport::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    StartGameServer();
    StartAdServer(0);
    ScriptableAdsConfig::SetCurrent(nullptr);  // the assets' file: the bundled server's ids
    ScriptableAdsConfig::SetBundledServerUrl([url = ads->BaseUrl()] { return url; });
    NetworkEntityService::singleton().SetTokenProvider(&tokens);
    scenes::RegisterScenes(*eng);
  }
  void TearDown() override {
    tokens.Join();
    Frames(1);
    auto& service = LoginConnectionService::singleton();
    if (service.client) service.client->Disconnect();
    service.client.reset();
    NetworkEntityService::singleton().SetTokenProvider(nullptr);
    ProgramFixture::TearDown();
    SingletonBase::Quitting = false;  // the engine's end quits the singletons; the next test starts anew
    platform::ads::MobileAds::Shutdown();
    platform::ads::RewardBasedVideoAd::Instance().Reset();
    ConnectionSettings::Set(std::make_shared<ConnectionConfigs>());
    ScriptableAdsConfig::SetBundledServerUrl(nullptr);
    lobby.reset();
    if (game) game->Stop();
    game.reset();
    ads.reset();
  }

  void StartGameServer() {
    const auto config = dir / "lobby.json";
    std::ofstream(config) << R"({"videosPerDay": 2, "videoReward": 500, "interstitialOnLobbyEntry": true})";
    server::net::ServerConfig net;
    net.port = 0;
    net.threads = 1;
    game = std::make_unique<server::net::Server>(net, std::make_shared<server::net::DevLoginCheck>());
    std::string error;
    lobby = server::lobby::LobbyModule::Start(game->GetZone(), {dir / "store", config, {}}, error);
    ASSERT_TRUE(lobby) << error;
    game->Start();
    auto configs = std::make_shared<ConnectionConfigs>();
    configs->port = game->Port();
    ConnectionSettings::Set(configs);
  }
  void StartAdServer(int port) {
    server::ads::AdServerConfig config;
    config.port = port;
    std::string error;
    ads = server::ads::AdServer::Start(config, error);
    ASSERT_TRUE(ads) << error;
  }

  // Signs in from the login scene and waits in the lobby until its first "video_fetch" answer came.
  // With `loaded`, first waits in the login scene until both adverts have loaded.
  void EnterLobby(bool loaded = true) {
    eng->LoadScene(scenes::kLogin);
    Frames(2);
    if (loaded) {
      ASSERT_TRUE(FramesUntil([&] { return RewardedReady() && VideoReady(); }));
    }
    LoginConnectionService::singleton().Login("dev:asha");
    ASSERT_TRUE(FramesUntil([&] { return eng->ActiveSceneName() == scenes::kDashboard; }));
    Frames(1);
    standIn = std::make_unique<LobbyStandIn>();
    contexts->network.CreateEntity()
        ->AddAnyObjectVarListener(standIn.get())
        .AddAnyLongVarListener(standIn.get());
    // The lobby's own video button, its note and the controller the lobby built for them.
    button = eng->FindObject("Canvas/Actions/btnFreeChips")->GetComponent<engine::Button>();
    description = eng->FindObject("Canvas/Actions/VideoNote")->GetComponent<engine::Label>();
    ui = eng->FindAllOfType<AdsUiController>().front();
    ASSERT_TRUE(FramesUntil([&] { return ui->remainingVideoCount > 0; }));
  }

  // With TP_SCREENSHOT_DIR set, keeps the frame as it is now under that name there (for reviews).
  void Shot(const char* name) {
    const char* folder = std::getenv("TP_SCREENSHOT_DIR");
    if (folder == nullptr || *folder == '\0') return;
    std::string error;
    eng->RenderFrame();
    EXPECT_TRUE(eng->SaveScreenshot((std::filesystem::path(folder) / name).string(), &error)) << error;
  }
  AdOverlay* Overlay() {
    engine::Object* o = eng->FindObject("AdOverlay");
    return o != nullptr ? o->GetComponent<AdOverlay>() : nullptr;
  }
  bool Tap(const char* path) {
    engine::Object* o = eng->FindObject(path);
    auto* b = o != nullptr ? o->GetComponent<engine::Button>() : nullptr;
    if (b == nullptr || !o->ActiveInHierarchy() || !b->interactable) return false;
    b->onClick.Invoke();
    return true;
  }
  bool RewardedReady() { return contexts->ads.isRewardedReady(); }
  bool VideoReady() { return contexts->ads.isVideoReady(); }
  // Taps the video button and lets the video play for `seconds` (frames of 1/60 s) with it on screen.
  void Watch(float seconds) {
    ASSERT_TRUE(FramesUntil([&] { return RewardedReady() && button->interactable; }));
    ASSERT_TRUE(Tap("Canvas/Actions/btnFreeChips"));
    ASSERT_TRUE(FramesUntil([&] { return Overlay() != nullptr; }));
    Seconds(seconds);
  }

  std::unique_ptr<server::net::Server> game;
  std::optional<server::lobby::LobbyModule> lobby;
  std::unique_ptr<server::ads::AdServer> ads;
  testsupport::NumberedTokens tokens;
  std::unique_ptr<LobbyStandIn> standIn;
  engine::Button* button = nullptr;
  engine::Label* description = nullptr;
  AdsUiController* ui = nullptr;
};

TEST_F(AdsFlowTest, BothAdvertsLoadDuringSignInAndTheInterstitialShowsOnVideoRequest) {
  EnterLobby();
  EXPECT_NE(std::string(description->Text()).find("Watch video and get 500 chips"), std::string::npos);
  ASSERT_TRUE(FramesUntil([&] { return Overlay() != nullptr; })) << "the lobby's \"video_request\" shows it";
  EXPECT_EQ(Overlay()->GetObject().GetComponent<AdOverlay>(), Overlay());
  EXPECT_FALSE(eng->FindObject("AdOverlay/btnClose")->ActiveSelf()) << "the close button waits a moment";
  eng->GetInput().InjectKey(SDLK_ESCAPE);
  Frames(1);
  ASSERT_NE(Overlay(), nullptr) << "nor does the back key close it before that";
  EXPECT_FALSE(eng->FindObject("AdOverlay/Progress")) << "an interstitial has no progress bar";
  Seconds(2.1f);
  Shot("ads-interstitial.png");
  ASSERT_TRUE(eng->FindObject("AdOverlay/btnClose")->ActiveSelf());
  eng->GetInput().InjectKey(SDLK_ESCAPE);
  // One frame: the fresh interstitial asked for on closing can arrive from the next frame on.
  Frames(1);
  EXPECT_EQ(Overlay(), nullptr) << "then the back key closes it like the button";
  EXPECT_FALSE(VideoReady()) << "closing clears the flag";
  EXPECT_TRUE(FramesUntil([&] { return VideoReady(); })) << "and loads a fresh interstitial";
  EXPECT_TRUE(standIn->chips.empty() || standIn->chips.back() == standIn->chips.front()) << "no payment";
}

TEST_F(AdsFlowTest, WatchedThroughPaysOnceClosedEarlyPaysNothingAndTheDailyLimitDisablesTheButton) {
  EnterLobby();
  // The interstitial of the lobby's entry is closed first.
  ASSERT_TRUE(FramesUntil([&] { return Overlay() != nullptr; }));
  Seconds(2.1f);
  ASSERT_TRUE(Tap("AdOverlay/btnClose"));
  Frames(2);
  const int fetchesBefore = standIn->videoFetches;
  const std::size_t chipsBefore = standIn->chips.size();

  // Closed early: no reward event, no request to the server, no chips.
  Watch(2.0f);
  Shot("ads-rewarded-video.png");
  ASSERT_TRUE(eng->FindObject("AdOverlay/btnClose")->ActiveSelf()) << "a rewarded video may be closed early";
  ASSERT_TRUE(Tap("AdOverlay/btnClose"));
  Seconds(1.0f);
  EXPECT_EQ(standIn->videoFetches, fetchesBefore);
  EXPECT_EQ(standIn->chips.size(), chipsBefore);
  EXPECT_FALSE(eng->FindObject("Canvas/VideoRewardPanel")->ActiveSelf());

  // A second initialisation (a return to the login scene) must not make the reward count twice.
  AdsController::Instance()->InitializeAds();
  Watch(5.3f);
  ASSERT_TRUE(FramesUntil([&] { return standIn->videoFetches == fetchesBefore + 1; }));
  Seconds(0.5f);
  EXPECT_EQ(standIn->videoFetches, fetchesBefore + 1) << "one payment request for one video";
  ASSERT_EQ(standIn->chips.size(), chipsBefore + 1);
  const std::int64_t afterFirst = standIn->chips.back();
  EXPECT_TRUE(eng->FindObject("Canvas/VideoRewardPanel")->ActiveSelf());
  EXPECT_NE(
      std::string(
          eng->FindObject("Canvas/VideoRewardPanel/Card/Description")->GetComponent<engine::Label>()->Text())
          .find("Congratulations!! You earned video reward of 500 coins."),
      std::string::npos);
  EXPECT_EQ(ui->remainingVideoCount, 1);
  ASSERT_TRUE(Tap("AdOverlay/btnClose"));
  Frames(2);
  Shot("ads-video-reward-panel.png");
  ASSERT_TRUE(Tap("Canvas/VideoRewardPanel/Card/btnOk"));

  // The second and last video of the day.
  Watch(5.3f);
  ASSERT_TRUE(Tap("AdOverlay/btnClose"));
  ASSERT_TRUE(FramesUntil([&] { return standIn->chips.size() == chipsBefore + 2; }));
  EXPECT_EQ(standIn->chips.back(), afterFirst + kVideoReward);
  EXPECT_EQ(ui->remainingVideoCount, 0);
  ASSERT_TRUE(FramesUntil([&] { return RewardedReady(); })) << "the next video loads";
  Seconds(0.2f);
  EXPECT_FALSE(button->interactable) << "none remain today";
}

TEST_F(AdsFlowTest, AnAdvertServerDownAtStartIsTriedAgainUntilItIsBack) {
  const int port = ads->Port();
  ads.reset();
  testsupport::LogCapture log;
  EnterLobby(false);
  ASSERT_TRUE(FramesUntil([&] { return log.Contains("HandleRewardBasedVideoFailedToLoad Network error"); }));
  EXPECT_FALSE(RewardedReady());
  EXPECT_FALSE(VideoReady());
  Seconds(0.3f);
  EXPECT_FALSE(button->interactable) << "no video loaded";
  ASSERT_TRUE(Overlay() == nullptr);
  EXPECT_TRUE(log.Contains("Interstitial is not ready yet")) << "the lobby's request found nothing to show";

  StartAdServer(port);
  ASSERT_TRUE(FramesUntil([&] { return RewardedReady() && VideoReady(); }));
  Seconds(0.1f);
  EXPECT_TRUE(button->interactable);
  Frames(10);
  EXPECT_EQ(Overlay(), nullptr) << "no later show happens by itself";
}

TEST_F(AdsFlowTest, NoFillLeavesBothFlagsClearAndTheButtonDisabled) {
  ads->SetFillRate(0.0);
  testsupport::LogCapture log;
  EnterLobby(false);
  ASSERT_TRUE(FramesUntil([&] { return log.Contains("HandleRewardBasedVideoFailedToLoad No fill"); }));
  Seconds(0.5f);
  EXPECT_FALSE(RewardedReady());
  EXPECT_FALSE(VideoReady());
  EXPECT_FALSE(button->interactable);
  features::ads::Extensions::CreateShowRewardedVideoEntity(contexts->ads);
  Frames(2);
  EXPECT_TRUE(log.Contains("Reward based video ad is not ready yet"));
  EXPECT_EQ(Overlay(), nullptr);
}

}  // namespace
