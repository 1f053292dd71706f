// The advertising SDK against the local advert server over loopback: loads, failures with their
// reasons, the order of events of a show, and silence once the owner is gone.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "platform/adsdk/AdFetch.h"
#include "platform/adsdk/AdPresenter.h"
#include "platform/adsdk/InterstitialAd.h"
#include "platform/adsdk/MobileAds.h"
#include "server/ads/AdServer.h"

namespace ads = platform::ads;

namespace {

constexpr const char* kApp = "tp-local-android";
constexpr const char* kInterstitial = "tp-local-android-interstitial";
// Also used as a unit of the wrong kind: asked for through an InterstitialAd it gets HTTP 404 from
// the advert server.
constexpr const char* kRewarded = "tp-local-android-rewarded";

// Stands for the frame thread: results wait here until the test pumps them on its own thread.
class FrameQueue {
 public:
  // Any thread may call the returned function, since the push is done under the lock. It holds a
  // plain pointer to this queue, so the queue has to outlive whatever keeps the function.
  std::function<void(std::function<void()>)> Deliver() {
    return [this](std::function<void()> f) {
      std::lock_guard<std::mutex> hold(lock_);
      queue_.push_back(std::move(f));
    };
  }
  // Runs what arrived until `done` holds or 30 s of wall time passed (a bound for a loaded machine, not a
  // pace: it returns as soon as `done` holds).
  bool PumpUntil(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The condition is tested before the deadline and before anything runs, so one that holds
    // already returns true and leaves the queue untouched.
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::vector<std::function<void()>> now;
      {
        std::lock_guard<std::mutex> hold(lock_);
        // The batch is taken under the lock and run after the lock is released. A callback that
        // led to another delivery on this thread would otherwise lock the same non-recursive mutex
        // twice. Whatever arrives meanwhile waits for the next round.
        now.swap(queue_);
      }
      // The whole batch runs before `done` is asked again, so more may have happened by the return
      // than the condition required.
      for (auto& f : now)
        f();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

 private:
  std::mutex lock_;
  std::vector<std::function<void()>> queue_;
};

// Draws nothing: it keeps the advert and the show's callbacks, and the test then plays the viewer
// by calling started, completed, clicked and closed itself. `shown` grows with each show, while
// `session` is only the latest one.
class RecordingPresenter final : public ads::AdPresenter {
 public:
  void Present(const ads::LoadedAd& ad, Session s) override {
    shown.push_back(ad);
    session = std::move(s);
  }
  std::vector<ads::LoadedAd> shown;
  Session session;
};

// Writes an advert's events down as text in the order they are raised, so that a test can compare
// the whole sequence at once. The handlers hold a pointer to the recorder, which therefore must
// not move or go away while the advert can still raise events.
struct Recorder {
  std::vector<std::string> events;
  std::thread::id thread;
  template <class Ad>
  void Subscribe(Ad& ad) {
    ad.OnAdLoaded().Add([this] { Note("loaded"); });
    ad.OnAdFailedToLoad().Add([this](const std::string& why) { Note("failed: " + why); });
    ad.OnAdOpening().Add([this] { Note("opening"); });
    ad.OnAdClosed().Add([this] { Note("closed"); });
    ad.OnAdLeavingApplication().Add([this] { Note("left"); });
    // For an interstitial this branch is discarded at compile time, so Subscribe does not require
    // that type to have these two events.
    if constexpr (std::is_same_v<Ad, ads::RewardBasedVideoAd>) {
      ad.OnAdStarted().Add([this] { Note("started"); });
      ad.OnAdRewarded().Add([this](const ads::Reward& r) { Note("rewarded " + r.type); });
    }
  }
  void Note(std::string what) {
    // Keeps the thread of the last event only; the tests compare it with their own thread to show
    // that events come out of the pumped queue.
    thread = std::this_thread::get_id();
    events.push_back(std::move(what));
  }
};

// Gives each test its own advert server, with the SDK pointed at it and the results routed through
// `frame`. Nothing a load produces reaches a test until that test pumps.
class AdsSdkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    server = server::ads::AdServer::Start({}, error);
    ASSERT_TRUE(server) << error;
    Init(server->BaseUrl());
    ads::MobileAds::SetPresenter(&presenter);
  }
  void TearDown() override {
    // The SDK is shut down while the queue and the presenter it was given still exist. The
    // presenter pointer is then cleared, and the rewarded advert is reset because it is one shared
    // instance: its handlers refer to locals of the test that just ended and would otherwise carry
    // over into the next one.
    ads::MobileAds::Shutdown();
    ads::MobileAds::SetPresenter(nullptr);
    ads::RewardBasedVideoAd::Instance().Reset();
  }
  // The SDK's request time-out: generous, so that a loaded machine under the sanitizers does not turn a
  // slow answer into a network error; the latency case sets its own short one.
  void Init(const std::string& url, std::chrono::milliseconds timeout = std::chrono::milliseconds(15000)) {
    // Tests call this again in mid-test to point the SDK at another server or to give it another
    // time-out.
    ads::MobileAds::Initialize(kApp, {url, timeout, frame.Deliver()});
  }
  static ads::AdRequest Request() {
    return ads::AdRequest::Builder().AddTestDevice(ads::AdRequest::kTestDeviceSimulator).Build();
  }

  std::unique_ptr<server::ads::AdServer> server;
  FrameQueue frame;
  RecordingPresenter presenter;
};

TEST_F(AdsSdkTest, BothKindsLoadTheirCreativesAndReportOnTheFrameThread) {
  ads::InterstitialAd interstitial(kInterstitial);
  Recorder ri;
  ri.Subscribe(interstitial);
  interstitial.LoadAd(Request());
  auto& video = ads::RewardBasedVideoAd::Instance();
  Recorder rv;
  video.OnAdLoaded().Add([&] { rv.Note("loaded"); });
  video.LoadAd(Request(), kRewarded);
  // Nothing has been pumped yet, so the load must not count as done, however fast the server
  // answered.
  EXPECT_FALSE(interstitial.IsLoaded());
  ASSERT_TRUE(frame.PumpUntil([&] { return interstitial.IsLoaded() && video.IsLoaded(); }));
  EXPECT_EQ(ri.events, std::vector<std::string>{"loaded"});
  EXPECT_EQ(rv.events, std::vector<std::string>{"loaded"});
  EXPECT_EQ(rv.thread, std::this_thread::get_id());
  EXPECT_EQ(ri.thread, std::this_thread::get_id());
}

TEST_F(AdsSdkTest, RewardedShowRaisesEventsInOrderAndPaysOncePerShow) {
  auto& video = ads::RewardBasedVideoAd::Instance();
  Recorder r;
  r.Subscribe(video);
  EXPECT_FALSE(video.Show()) << "nothing loaded yet";
  video.LoadAd(Request(), kRewarded);
  ASSERT_TRUE(frame.PumpUntil([&] { return video.IsLoaded(); }));
  ASSERT_TRUE(video.Show());
  EXPECT_FALSE(video.IsLoaded()) << "a shown advert is used up";
  EXPECT_FALSE(video.Show()) << "one show at a time";
  ASSERT_EQ(presenter.shown.size(), 1u);
  const ads::LoadedAd& ad = presenter.shown[0];
  EXPECT_EQ(ad.format, "rewarded");
  // A PNG file starts with one non-text byte followed by the letters PNG, hence the offset of 1.
  EXPECT_EQ(ad.picturePng.substr(1, 3), "PNG");
  EXPECT_EQ(ad.animationPng.substr(1, 3), "PNG");
  EXPECT_GT(ad.frames, 1);
  EXPECT_DOUBLE_EQ(ad.durationSeconds, 5.0);
  // From here on the test is the presenter. Of the three completed calls only the first may pay:
  // the second is a repeat and the third follows the close, so the list below holds a single
  // "rewarded chips". The click is what shows up as "left".
  auto s = presenter.session;
  s.started();
  s.completed();
  s.completed();  // a presenter that reports twice still pays once
  s.clicked();
  s.closed();
  s.completed();  // after the close nothing counts
  EXPECT_EQ(r.events,
            (std::vector<std::string>{"loaded", "opening", "started", "rewarded chips", "left", "closed"}));
}

TEST_F(AdsSdkTest, ClosedEarlyRaisesNoReward) {
  ads::InterstitialAd interstitial(kInterstitial);
  Recorder r;
  r.Subscribe(interstitial);
  interstitial.LoadAd(Request());
  ASSERT_TRUE(frame.PumpUntil([&] { return interstitial.IsLoaded(); }));
  ASSERT_TRUE(interstitial.Show());
  presenter.session.started();
  presenter.session.completed();  // an interstitial has no reward even when seen through
  presenter.session.closed();
  EXPECT_EQ(r.events, (std::vector<std::string>{"loaded", "opening", "closed"}));

  // The rewarded counterpart: started and then closed with no completed in between, so the list
  // ends without a reward.
  auto& video = ads::RewardBasedVideoAd::Instance();
  Recorder rv;
  rv.Subscribe(video);
  video.LoadAd(Request(), kRewarded);
  ASSERT_TRUE(frame.PumpUntil([&] { return video.IsLoaded(); }));
  video.Show();
  presenter.session.started();
  presenter.session.closed();
  EXPECT_EQ(rv.events, (std::vector<std::string>{"loaded", "opening", "started", "closed"}));
}

// An advert server that answers whatever the case wants.
class FakeAdServer {
 public:
  explicit FakeAdServer(std::function<void(const httplib::Request&, httplib::Response&)> answer) {
    // The pattern matches any path, so one handler answers both the manifest request and the
    // requests for its pictures; a case that needs to tell them apart looks at req.path.
    http_.Get(".*", std::move(answer));
    // The system picks a free port, which has to be known before Url() can be used. Listening
    // blocks, so it gets its own thread, and the constructor returns only once the server is
    // running: a load may follow at once, and the destructor's stop() finds a server to stop.
    port_ = http_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { http_.listen_after_bind(); });
    while (!http_.is_running())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~FakeAdServer() {
    // Stopping makes the listening call return, without which the join would wait for good.
    http_.stop();
    thread_.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  httplib::Server http_;
  std::thread thread_;
  int port_ = 0;
};

// Makes one interstitial load and gives its outcome as text: the failure's reason, "(loaded)", or
// "(no answer)" when the pump ran out of time. An empty string means that no failure has come yet.
// The advert goes away on return, so each call is a fresh load.
std::string FailureOf(FrameQueue& frame, const std::string& unit = kInterstitial) {
  ads::InterstitialAd ad(unit);
  std::string failure;
  ad.OnAdFailedToLoad().Add([&](const std::string& why) { failure = why; });
  bool loaded = false;
  ad.OnAdLoaded().Add([&] { loaded = true; });
  ad.LoadAd({});
  if (!frame.PumpUntil([&] { return loaded || !failure.empty(); })) return "(no answer)";
  return loaded ? "(loaded)" : failure;
}

TEST_F(AdsSdkTest, FailuresGiveTheirReason) {
  // A well-formed manifest, for the case where the manifest must pass so that the fault is found
  // in the picture it names.
  const std::string manifest =
      R"({"id":"x","format":"interstitial","headline":"h","body":"b","picture":"/ads/p.png",)"
      R"("animation":{"path":"/ads/a.png","frames":2,"frameSeconds":0.1},"durationSeconds":4,"closeAfterSeconds":1})";
  struct Case {
    const char* name;
    std::function<void(const httplib::Request&, httplib::Response&)> answer;
    const char* reasonStart;
  };
  const std::vector<Case> cases = {
      {"not JSON", [](auto&, auto& res) { res.set_content("<html>oops", "text/html"); },
       "Invalid response: the manifest is not a JSON object"},
      {"creative on another host",
       [](auto&, auto& res) {
         res.set_content(
             R"({"id":"x","format":"interstitial","headline":"h","body":"b","picture":"http://example.invalid/p.png",)"
             R"("animation":{"path":"/ads/a.png","frames":2,"frameSeconds":0.1},"durationSeconds":4,"closeAfterSeconds":1})",
             "application/json");
       },
       "Invalid response: the manifest's creatives"},
      {"creative not a picture",
       [manifest](const httplib::Request& req, httplib::Response& res) {
         // The manifest goes to the request path and the text "GIF89a" to any other, so the first
         // picture fetched, /ads/p.png, is the one named in the reason.
         res.set_content(req.path == "/ads/v1/request" ? manifest : "GIF89a", "application/json");
       },
       "Invalid response: /ads/p.png is not a PNG picture"},
      {"timings out of range",
       [](auto&, auto& res) {
         res.set_content(
             R"({"id":"x","format":"interstitial","headline":"h","body":"b","picture":"/ads/p.png",)"
             R"("animation":{"path":"/ads/a.png","frames":100000,"frameSeconds":0.1},"durationSeconds":4,"closeAfterSeconds":1})",
             "application/json");
       },
       "Invalid response: the manifest's timings"},
      {"server error", [](auto&, auto& res) { res.status = 500; }, "Request error: HTTP 500"},
  };
  for (const Case& c : cases) {
    FakeAdServer fake(c.answer);
    Init(fake.Url());
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // reason begins with the expected text. The FailureOf in the message makes a second load, and
    // only when the check fails.
    EXPECT_EQ(FailureOf(frame).rfind(c.reasonStart, 0), 0u) << c.name << ": " << FailureOf(frame);
  }
}

TEST_F(AdsSdkTest, TheAdvertServerDecidesFillUnitsAndLatency) {
  server->SetFillRate(0.0);
  EXPECT_EQ(FailureOf(frame), "No fill");
  // The four loads below are the server's requests 2 to 5: 2 and 4 are filled, 3 and 5 are not.
  server->SetFillRate(0.5);
  std::vector<std::string> outcomes;
  for (int i = 0; i < 4; ++i)
    outcomes.push_back(FailureOf(frame));
  // Every second request is filled, counting from the server's first (the one refused above).
  EXPECT_EQ(outcomes, (std::vector<std::string>{"(loaded)", "No fill", "(loaded)", "No fill"}));
  // With every request filled again, the failures below can come only from the unit's id and not
  // from "No fill".
  server->SetFillRate(1.0);
  EXPECT_EQ(FailureOf(frame, kRewarded),
            "Request error: HTTP 404: no interstitial unit of this application has that id");
  EXPECT_EQ(FailureOf(frame, "no-such-unit").rfind("Request error: HTTP 404", 0), 0u);

  // The answer takes 600 ms and the SDK waits 150 ms, so the time-out comes first by a wide
  // margin.
  server->SetLatencyMs(600);
  Init(server->BaseUrl(), std::chrono::milliseconds(150));
  EXPECT_EQ(FailureOf(frame).rfind("Network error: ", 0), 0u) << "a slow server times out";
  server->SetLatencyMs(0);
}

TEST_F(AdsSdkTest, ServerDownThenBackLoadsOnTheNextRequest) {
  // Read before the server goes away: the SDK still holds the address from SetUp, so the new
  // server has to come up on the same port to be found without another Init.
  const int port = server->Port();
  server.reset();
  EXPECT_EQ(FailureOf(frame).rfind("Network error: ", 0), 0u);
  std::string error;
  server::ads::AdServerConfig config;
  config.port = port;
  server = server::ads::AdServer::Start(config, error);
  ASSERT_TRUE(server) << error;
  EXPECT_EQ(FailureOf(frame), "(loaded)");
}

TEST_F(AdsSdkTest, NoEventOnceTheOwnerIsGone) {
  Recorder r;
  {
    ads::InterstitialAd ad(kInterstitial);
    ad.OnAdLoaded().Add([&] { r.Note("loaded"); });
    ad.OnAdFailedToLoad().Add([&](const std::string&) { r.Note("failed"); });
    ad.LoadAd({});
  }  // gone before its load came back
  ads::InterstitialAd later(kInterstitial);
  bool laterLoaded = false;
  later.OnAdLoaded().Add([&] { laterLoaded = true; });
  later.LoadAd({});
  ASSERT_TRUE(frame.PumpUntil([&] { return laterLoaded; }));  // the worker is past the first load too
  EXPECT_TRUE(r.events.empty());

  // Destroyed while on screen: the presenter's reports go nowhere.
  later.OnAdClosed().Add([&] { r.Note("closed"); });
  ASSERT_TRUE(later.Show());
  // The copied callbacks outlive the advert's show, as a presenter's would when the owner goes
  // away first. Calling them afterwards must be harmless and raise nothing.
  auto session = presenter.session;
  later.Destroy();
  session.started();
  session.closed();
  EXPECT_TRUE(r.events.empty());
  EXPECT_FALSE(later.IsLoaded());
  later.LoadAd({});
  EXPECT_FALSE(later.IsLoaded());
}

TEST_F(AdsSdkTest, ANewerLoadSupersedesOneInFlight) {
  // The delay keeps the first load in flight while the second is asked for.
  server->SetLatencyMs(100);
  ads::InterstitialAd ad(kInterstitial);
  int loaded = 0;
  ad.OnAdLoaded().Add([&] { ++loaded; });
  ad.LoadAd({});
  ad.LoadAd({});
  ASSERT_TRUE(frame.PumpUntil([&] { return loaded == 1; }));
  // Results come back in the order of the loads, so once a third load is in, the first was dropped.
  ad.LoadAd({});
  ASSERT_TRUE(frame.PumpUntil([&] { return loaded == 2; }));
  // All three loads reached the server but only two were reported: superseding drops a result, it
  // does not take back the request.
  EXPECT_EQ(server->Requests(), 3u);
  EXPECT_EQ(loaded, 2);
}

// Runs without the fixture, so no queue is pumped and the failure has to be raised inside LoadAd
// itself.
TEST(AdsSdkUninitialised, LoadFailsAtOnceWithAReason) {
  ads::MobileAds::Shutdown();
  ads::InterstitialAd ad(kInterstitial);
  std::string failure;
  ad.OnAdFailedToLoad().Add([&](const std::string& why) { failure = why; });
  ad.LoadAd({});
  EXPECT_EQ(failure, "Internal error: the advertising SDK is not initialised");
}

}  // namespace
