/*
 * Keeps an interstitial and a rewarded video loaded and mirrors their state in the ads context.
 * InitializeAds starts the SDK, subscribes to the shared video and requests both adverts; after
 * that the handlers keep the cycle going, since a closed advert requests the next one and a failed
 * load schedules a retry. When an advert is to be shown, the SDK calls back into Present, which
 * opens the overlay with the SDK's session. _initialisation ties delayed retries to the start they
 * belong to, and _paidThisShow limits the reward to one per opening.
 */
#include "client/ads/AdsController.h"

#include <algorithm>

#include "client/ads/AdOverlay.h"
#include "client/ads/ScriptableAdsConfig.h"
#include "client/core/MainThreadDispatcher.h"
#include "client/ecs/AdsContext.h"
#include "client/ecs/Contexts.h"
#include "platform/adsdk/InterstitialAd.h"
#include "platform/adsdk/MobileAds.h"
#include "platform/engine/Log.h"

namespace ads = platform::ads;

Contexts& AdsController::contexts() const {
  return _contexts != nullptr ? *_contexts : Contexts::sharedInstance();
}

void AdsController::OnCreated() {
  ads::MobileAds::SetPresenter(this);
}

void AdsController::OnDestroy() {
  // Nothing reaches this object any more: the interstitial goes with its handlers, the shared video
  // loses ours, and adverts are no longer put on screen through it.
  _interstitial.reset();
  // Must run while _rewardBasedVideo still points at the shared video, because that object
  // outlives this controller's handlers, which capture this.
  UnsubscribeRewardBasedVideo();
  ads::MobileAds::SetPresenter(nullptr);
  Singleton<AdsController>::OnDestroy();
}

// May be called again. Without settings it returns before changing anything, so an earlier start
// carries on; with settings it lowers the flags and begins a new start.
void AdsController::InitializeAds() {
  const AdsConfigPtr config = contexts().ads.hasConfig() ? contexts().ads.config().value : nullptr;
  if (!config) {
    engine::Log::Error("adverts: no advert settings; nothing will load");
    return;
  }
  ads::AdsOptions options;
  options.serverUrl = ScriptableAdsConfig::ServerUrl();
  // Lowered before the server check, so a run without adverts also leaves both flags false.
  contexts().ads.isVideoReady(false);
  contexts().ads.isRewardedReady(false);
  ++_initialisation;  // retries of an earlier start are dropped
  if (options.serverUrl.empty()) {
    // A server given with --server and no advert server in the settings file: no adverts this run.
    engine::Log::Warning("adverts: no advert server is known; no advert will load");
    return;
  }
  MainThreadDispatcher::init(false);  // the SDK's results come back through it
  options.deliver = [](std::function<void()> result) {
    MainThreadDispatcher::executeInUpdate(std::move(result));
  };
  ads::MobileAds::Initialize(config->AndroidAppId(), std::move(options));
  ads::MobileAds::SetPresenter(this);
  _rewardBasedVideo = &ads::RewardBasedVideoAd::Instance();
  // Both delays start again from the shortest, whatever earlier failures had raised them to.
  _interstitialRetry = _rewardedRetry = kFirstRetrySeconds;
  // Handlers go on before the request, so the result of the first load finds them in place.
  SubscribeRewardBasedVideo();
  RequestRewardBasedVideo();
  RequestInterstitial();
}

ads::AdRequest AdsController::CreateAdRequest() const {
  return ads::AdRequest::Builder()
      .AddTestDevice(ads::AdRequest::kTestDeviceSimulator)
      .TagForChildDirectedTreatment(false)
      .Build();
}

// Does nothing until InitializeAds has set the shared video, or when the settings are gone. The
// handlers are not touched here, as they stay on the shared object from one load to the next.
void AdsController::RequestRewardBasedVideo() {
  const AdsConfigPtr config = contexts().ads.hasConfig() ? contexts().ads.config().value : nullptr;
  if (_rewardBasedVideo == nullptr || !config) return;
  _rewardBasedVideo->LoadAd(CreateAdRequest(), config->AndroidRewardedUnitId());
}

// Unlike the rewarded video, an interstitial is replaced for each request, so its handlers are
// added anew each time, before LoadAd can report to them.
void AdsController::RequestInterstitial() {
  const AdsConfigPtr config = contexts().ads.hasConfig() ? contexts().ads.config().value : nullptr;
  if (!config) return;
  _interstitial.reset();  // its handlers go with it
  _interstitial = std::make_unique<ads::InterstitialAd>(config->AndroidVideoUnitId());
  _interstitial->OnAdLoaded().Add([this] { HandleInterstitialLoaded(); });
  _interstitial->OnAdFailedToLoad().Add([this](const std::string& m) { HandleInterstitialFailedToLoad(m); });
  _interstitial->OnAdOpening().Add([this] { HandleInterstitialOpening(); });
  _interstitial->OnAdClosed().Add([this] { HandleInterstitialClosed(); });
  _interstitial->OnAdLeavingApplication().Add([] {});
  _interstitial->LoadAd(CreateAdRequest());
}

void AdsController::SubscribeRewardBasedVideo() {
  // Once per controller: a second initialisation must not make every event count twice.
  UnsubscribeRewardBasedVideo();
  ads::RewardBasedVideoAd& video = *_rewardBasedVideo;
  // The ids returned by Add are kept because Remove needs them to take off these handlers and no
  // others.
  _rewardedHandlers = std::make_unique<Subscription>();
  Subscription& s = *_rewardedHandlers;
  s.loaded = video.OnAdLoaded().Add([this] { HandleRewardBasedVideoLoaded(); });
  s.failed =
      video.OnAdFailedToLoad().Add([this](const std::string& m) { HandleRewardBasedVideoFailedToLoad(m); });
  s.opening = video.OnAdOpening().Add([this] { HandleRewardBasedVideoOpened(); });
  s.started = video.OnAdStarted().Add([this] { HandleRewardBasedVideoStarted(); });
  s.rewarded = video.OnAdRewarded().Add([this](const ads::Reward&) { HandleRewardBasedVideoRewarded(); });
  s.closed = video.OnAdClosed().Add([this] { HandleRewardBasedVideoClosed(); });
  s.left = video.OnAdLeavingApplication().Add([this] { HandleRewardBasedVideoLeftApplication(); });
}

void AdsController::UnsubscribeRewardBasedVideo() {
  if (!_rewardedHandlers || _rewardBasedVideo == nullptr) return;
  ads::RewardBasedVideoAd& video = *_rewardBasedVideo;
  const Subscription& s = *_rewardedHandlers;
  video.OnAdLoaded().Remove(s.loaded);
  video.OnAdFailedToLoad().Remove(s.failed);
  video.OnAdOpening().Remove(s.opening);
  video.OnAdStarted().Remove(s.started);
  video.OnAdRewarded().Remove(s.rewarded);
  video.OnAdClosed().Remove(s.closed);
  video.OnAdLeavingApplication().Remove(s.left);
  // Dropping the ids makes a second call return at the top, so both SubscribeRewardBasedVideo and
  // OnDestroy can call this freely.
  _rewardedHandlers.reset();
}

// Returns the current delay and doubles the stored one up to the cap: starting from 1 the calls
// give 1, 2, 4, 8, 16, 32, 60, 60, because 64 is cut to 60. The caller's own field is changed
// through the reference, so the two adverts back off separately.
float AdsController::NextRetry(float& delay) {
  const float now = delay;
  delay = std::min(kLastRetrySeconds, delay * 2.0f);
  return now;
}

// Shows what an earlier request has loaded. If nothing is ready the call is dropped with a log
// line: it neither waits nor starts a load.
void AdsController::ShowInterstitial() {
  if (_interstitial && _interstitial->IsLoaded()) {
    _interstitial->Show();
  } else {
    engine::Log::Info("Interstitial is not ready yet");
  }
}

void AdsController::ShowRewardBasedVideo() {
  if (_rewardBasedVideo != nullptr && _rewardBasedVideo->IsLoaded()) {
    _rewardBasedVideo->Show();
  } else {
    engine::Log::Info("Reward based video ad is not ready yet");
  }
}

// The overlay takes over the session and ends itself through Close or the scene's end, so no
// reference to it is kept here.
void AdsController::Present(const ads::LoadedAd& ad, Session session) {
  AdOverlay::Open(GetEngine(), ad, std::move(session));
}

void AdsController::HandleInterstitialLoaded() {
  // A success ends the run of failures, so the next failure waits the shortest delay again.
  _interstitialRetry = kFirstRetrySeconds;
  contexts().ads.isVideoReady(true);
}

void AdsController::HandleInterstitialFailedToLoad(const std::string& message) {
  engine::Log::Error("{}", message);
  const float delay = NextRetry(_interstitialRetry);
  // The counter is captured by value. If a load fails during start 1 and InitializeAds runs again
  // before the delay is over, the retry compares 1 with 2 and does nothing, since start 2 has made
  // its own request.
  Invoke(delay, [this, at = _initialisation] {
    if (at == _initialisation) RequestInterstitial();
  });
}

void AdsController::HandleInterstitialOpening() {
  engine::Log::Info("Open..");
}

void AdsController::HandleInterstitialClosed() {
  // Lowered before the new request, as the flag may only rise again when HandleInterstitialLoaded
  // reports the next advert.
  contexts().ads.isVideoReady(false);
  RequestInterstitial();
}

void AdsController::HandleRewardBasedVideoLoaded() {
  engine::Log::Info("HandleRewardBasedVideoLoaded");
  _rewardedRetry = kFirstRetrySeconds;
  contexts().ads.isRewardedReady(true);
}

void AdsController::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
  engine::Log::Info("HandleRewardBasedVideoFailedToLoad {}", message);
  const float delay = NextRetry(_rewardedRetry);
  Invoke(delay, [this, at = _initialisation] {
    if (at == _initialisation) RequestRewardBasedVideo();
  });
}

void AdsController::HandleRewardBasedVideoOpened() {
  engine::Log::Info("HandleRewardBasedVideoOpened");
  // A new showing may pay again; the flag is cleared here and not on closing, so a repeated reward
  // report after the close still finds it set.
  _paidThisShow = false;
  // The video on screen is used up: the button waits for the next one to load.
  contexts().ads.isRewardedReady(false);
}

void AdsController::HandleRewardBasedVideoStarted() {
  engine::Log::Info("HandleRewardBasedVideoStarted");
}

void AdsController::HandleRewardBasedVideoRewarded() {
  engine::Log::Info("HandleRewardBasedVideoRewarded");
  if (_paidThisShow) return;
  _paidThisShow = true;
  // One entity stands for one reward; AdsRewardedSystem picks it up and marks it for destruction.
  contexts().ads.CreateEntity()->isAdsRewarded(true);
}

void AdsController::HandleRewardBasedVideoClosed() {
  engine::Log::Info("HandleRewardBasedVideoClosed");
  // The next video is requested whether or not this one was watched to its reward.
  RequestRewardBasedVideo();
}

void AdsController::HandleRewardBasedVideoLeftApplication() {
  engine::Log::Info("HandleRewardBasedVideoLeftApplication");
}
