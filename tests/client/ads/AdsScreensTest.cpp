// The video button and reward panel on the server's "video_fetch" answers, the show requests, and the
// advert settings file: what the screens do with each answer, without servers.
#include <gtest/gtest.h>

#include <fstream>

#include "client/ads/AdsController.h"
#include "client/ads/AdsExtensions.h"
#include "client/ads/AdsUiController.h"
#include "client/ads/ScriptableAdsConfig.h"
#include "client/ads/ShowAdsSystem.h"
#include "client/ecs/AdsContext.h"
#include "client/ecs/NetworkContext.h"
#include "client/services/language/ILocalisedView.h"
#include "client/services/language/LanguageManager.h"
#include "client/services/screens/ScreenKit.h"
#include "platform/engine/Button.h"
#include "platform/engine/Label.h"
#include "platform/engine/Object.h"
#include "protocol/ParamObject.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ProgramFixture.h"

namespace {

// Drives the video button, its labels and the reward panel with hand-made server answers, so no
// connection or advert is needed. An answer enters as JSON through the controller's own listener
// method, and the tests then read the widgets and the network and ads contexts. The button depends
// on two inputs that arrive separately: the loaded flag in the ads context and the videos left in
// the last answer. The show requests and the settings file are tested apart from those widgets,
// the latter without the fixture.
class AdsScreensTest : public testsupport::ProgramFixture {
 protected:
  // The controller is built around widgets that already exist, so the button and both labels come
  // first. It gets its contexts before the first frames run.
  void SetUp() override {
    ProgramFixture::SetUp();
    engine::Object& canvas = screenkit::Canvas(*eng);
    button = &screenkit::TextButton(*eng, canvas, "btnVideo", 820, 20, 420, 60, "");
    description = button->GetObject().GetComponentInChildren<engine::Label>();
    remaining = &screenkit::Text(*eng, canvas, "VideosLeft", 820, 84, 420, 30, "");
    ui = &AdsUiController::Build(*eng, canvas, *button, *description, remaining);
    ui->SetContexts(*contexts);
    Frames(2);
  }
  void TearDown() override {
    ProgramFixture::TearDown();
    // Reset only after the base teardown, because ending the engine marks the singletons as
    // quitting and the next test in this process needs them again.
    SingletonBase::Quitting = false;
  }
  // The server's answer as the lobby's handler delivers it: an ObjectVar entity.
  NetworkEntity* Answer(const std::string& json) {
    // The listener is called directly, with the same entity and payload that a server message
    // would bring. The entity is returned so that a test can check it was marked for destruction.
    auto payload = protocol::ParamObject::Create();
    payload->PutUtfString("value", json);
    NetworkEntity* e = contexts->network.CreateEntity();
    e->AddObjectVar("video_fetch", payload);
    ui->OnAnyObjectVar(e, "video_fetch", payload);
    Seconds(0.1f);  // a few fixed ticks
    return e;
  }
  int ChipsEntities() {
    int n = 0;
    // Other long variables may share the matcher, so the name decides; the comparison adds 1 for
    // "chips" and 0 otherwise.
    for (ecs::Entity* e : contexts->network.GetEntities(NetworkMatcher::LongVar()))
      n += static_cast<NetworkEntity*>(e)->longVar().name == "chips";
    return n;
  }
  bool PanelShown() { return eng->FindObject("Canvas/VideoRewardPanel")->ActiveSelf(); }

  engine::Button* button = nullptr;
  engine::Label* description = nullptr;
  engine::Label* remaining = nullptr;
  AdsUiController* ui = nullptr;
};

TEST_F(AdsScreensTest, TheButtonFollowsTheLoadedVideoAndTheVideosLeft) {
  struct Case {
    const char* name;
    bool loaded;
    const char* answer;
    bool interactable;
  };
  // The button needs both a loaded video and at least one left. The enabled case stands last
  // because the checks after the loop rely on its state: 2 videos left, a next reward of 500 and a
  // loaded video.
  const Case cases[] = {
      {"none left, one loaded", true, R"({"reward":0,"nextReward":500,"remainingVideos":0,"newChips":1000})",
       false},
      {"two left, none loaded", false, R"({"reward":0,"nextReward":500,"remainingVideos":2,"newChips":1000})",
       false},
      {"two left, one loaded", true, R"({"reward":0,"nextReward":500,"remainingVideos":2,"newChips":1000})",
       true},
  };
  for (const Case& c : cases) {
    contexts->ads.isRewardedReady(c.loaded);
    NetworkEntity* e = Answer(c.answer);
    EXPECT_EQ(button->interactable, c.interactable) << c.name;
    EXPECT_TRUE(e->isDestroy()) << c.name;
  }
  EXPECT_NE(std::string(description->Text()).find("Watch video and get 500 chips"), std::string::npos);
  EXPECT_NE(std::string(remaining->Text()).find("2 videos left today"), std::string::npos);
  EXPECT_EQ(ChipsEntities(), 0) << "nothing was paid";
  EXPECT_FALSE(PanelShown());

  // A load that completes later enables it on the next tick.
  contexts->ads.isRewardedReady(false);
  Seconds(0.1f);
  EXPECT_FALSE(button->interactable);
  contexts->ads.isRewardedReady(true);
  Seconds(0.1f);
  EXPECT_TRUE(button->interactable);
  button->onClick.Invoke();
  int showRequests = 0;
  // The click shows nothing itself; it leaves a request entity in the ads context, and exactly one
  // must carry the flag.
  for (ecs::Entity* e : contexts->ads.GetEntities(AdsMatcher::ShowRewardedVideo()))
    showRequests += static_cast<AdsEntity*>(e)->isShowRewardedVideo();
  EXPECT_EQ(showRequests, 1);
}

TEST_F(AdsScreensTest, APaymentUpdatesTheChipsAndOpensThePanelAndBadAnswersChangeNothing) {
  contexts->ads.isRewardedReady(true);
  // A reward above zero is what marks a payment: the earlier answers with reward 0 left the panel
  // closed. newChips is the new balance, so the chips entity must hold 5500 and not the 500 that
  // was paid.
  Answer(R"({"reward":500,"nextReward":500,"remainingVideos":0,"newChips":5500})");
  EXPECT_TRUE(PanelShown());
  ASSERT_EQ(ChipsEntities(), 1);
  EXPECT_EQ(static_cast<NetworkEntity*>(contexts->network.GetEntities(NetworkMatcher::LongVar()).front())
                ->longVar()
                .value,
            5500);
  // The loaded flag is still true here, so only the 0 videos left can have disabled the button.
  EXPECT_FALSE(button->interactable) << "the last video of the day";
  eng->FindObject("Canvas/VideoRewardPanel/Card/btnOk")->GetComponent<engine::Button>()->onClick.Invoke();
  EXPECT_FALSE(PanelShown());

  testsupport::LogCapture log;
  const std::string before(description->Text());
  // Four ways to be unreadable: no JSON at all, text where a number belongs, an array instead of
  // an object, and 99999999999, which is beyond a 32-bit int's 2147483647. Each entity must still
  // be consumed.
  for (const char* bad :
       {"not json", R"({"reward":"lots"})", "[1,2]", R"({"remainingVideos":99999999999})"}) {
    NetworkEntity* e = Answer(bad);
    EXPECT_TRUE(e->isDestroy()) << bad;
  }
  EXPECT_TRUE(log.Contains("video_fetch: the server's answer is unreadable"));
  EXPECT_EQ(std::string(description->Text()), before);
  // The one chips entity is the payment's from above; a bad answer must not add a second.
  EXPECT_EQ(ChipsEntities(), 1);
  EXPECT_EQ(ui->remainingVideoCount, 0);
}

TEST_F(AdsScreensTest, TheAnswersTextsFollowALanguageSwitch) {
  // The two amounts differ on purpose: 300 belongs in the button's text and 500 in the panel's, so
  // mixing them up would fail.
  Answer(R"({"reward":500,"nextReward":300,"remainingVideos":2,"newChips":5500})");
  LanguageManager::SetLanguage(common::language::Language::Hindi);
  // What the lobby does on a switch: every view that writes its own texts writes them again.
  for (ILocalisedView* view : eng->FindAllOfType<ILocalisedView>())
    view->Relabel();
  // Both texts are copied while Hindi is active, and English is restored before the checks, since
  // the language is set through a static call that outlives this fixture's widgets.
  const std::string button(description->Text());
  const std::string reward(ui->rewardDescription->Text());
  LanguageManager::SetLanguage(common::language::Language::English);
  EXPECT_NE(button.find("वीडियो देखें और 300 चिप्स"), std::string::npos) << button;
  EXPECT_EQ(reward.find("Congratulations"), std::string::npos) << reward;
  EXPECT_NE(reward.find("500"), std::string::npos) << reward;
}

TEST_F(AdsScreensTest, ShowRequestsAreConsumedAndOneWithBothFlagsShowsOnlyTheInterstitial) {
  testsupport::LogCapture log;
  ShowAdsSystem show(*contexts);
  ecs::IExecuteSystem& system = show;
  // One entity carries both flags. No advert is loaded, so the "not ready" message in the log
  // tells which kind the system tried to show.
  AdsEntity* both = features::ads::Extensions::CreateShowVideoEntity(contexts->ads);
  both->isShowRewardedVideo(true);
  system.Execute();
  EXPECT_TRUE(both->isDestroy());
  EXPECT_TRUE(log.Contains("Interstitial is not ready yet"));
  // Must be checked before the second request, which writes this very message to the same log.
  EXPECT_FALSE(log.Contains("Reward based video ad is not ready yet"));
  AdsEntity* video = features::ads::Extensions::CreateShowRewardedVideoEntity(contexts->ads);
  system.Execute();
  EXPECT_TRUE(video->isDestroy());
  EXPECT_TRUE(log.Contains("Reward based video ad is not ready yet"));
}

TEST(ScriptableAdsConfigTest, TheBundledFileAndBadFiles) {
  std::string error;
  auto bundled = ScriptableAdsConfig::Load(TP_SOURCE_DIR "/assets/AdsConfig.json", error);
  ASSERT_TRUE(bundled) << error;
  EXPECT_EQ(bundled->AndroidAppId(), "tp-local-android");
  EXPECT_EQ(bundled->AndroidRewardedUnitId(), "tp-local-android-rewarded");
  EXPECT_EQ(bundled->AndroidVideoUnitId(), "tp-local-android-interstitial");
  EXPECT_EQ(bundled->IosVideoUnitId(), "tp-local-ios-interstitial");

  // The process id keeps test processes running side by side out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("ads-config-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  struct Case {
    const char* text;
    const char* reason;
  };
  // In order: broken syntax, a wrong type whose error must name the key, and a readable file that
  // lacks required ids.
  for (const Case& c : {Case{"{", "parse error"}, Case{R"({"androidAppId": 7})", "androidAppId"},
                        Case{R"({"androidAppId": "a", "androidRewardedUnitId": "r"})", "must be set"}}) {
    // The temporary stream closes at the end of this statement, so the text is on disk before Load
    // reads it.
    std::ofstream(dir / "AdsConfig.json") << c.text;
    // Cleared so that the previous case's message cannot satisfy this one's check.
    error.clear();
    EXPECT_FALSE(ScriptableAdsConfig::Load(dir / "AdsConfig.json", error)) << c.text;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  error.clear();
  EXPECT_FALSE(ScriptableAdsConfig::Load(dir / "missing.json", error));
  EXPECT_NE(error.find("cannot be read"), std::string::npos);
  std::filesystem::remove_all(dir);
}

}  // namespace
