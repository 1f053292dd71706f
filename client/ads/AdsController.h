#pragma once
#include <memory>
#include <string>

#include "client/core/Singleton.h"
#include "platform/adsdk/AdEvent.h"
#include "platform/adsdk/AdPresenter.h"
#include "platform/adsdk/AdRequest.h"
#include "platform/adsdk/InterstitialAd.h"

class Contexts;

// Owns the adverts for the whole run (a singleton kept across scene loads): the current interstitial
// and the SDK's shared rewarded video. The SDK's results arrive on the frame thread (it delivers them
// through MainThreadDispatcher); the handlers turn them into the ads context's readiness flags and
// its `AdsRewarded` entity, and the controller puts the adverts on screen as an AdOverlay.
//
// A failed load is tried again after 1 s, then 2, 4, ... up to 60 s, until one succeeds, so that an
// advert server that was down comes back by itself. Each event reaches each handler once, also after
// several initialisations, and a video pays at most once however often its reward is reported.
class AdsController final : public Singleton<AdsController>, public platform::ads::AdPresenter {
 public:
  static constexpr float kFirstRetrySeconds = 1.0f;
  static constexpr float kLastRetrySeconds = 60.0f;

  void InitializeAds();
  void ShowInterstitial();
  void ShowRewardBasedVideo();

  // The contexts its handlers write to; the shared ones unless a test gives others.
  void SetContexts(Contexts& contexts) { _contexts = &contexts; }
  platform::ads::InterstitialAd* interstitial() const { return _interstitial.get(); }

  void Present(const platform::ads::LoadedAd& ad, Session session) override;

 protected:
  void OnCreated() override;
  void OnDestroy() override;

 private:
  void RequestInterstitial();
  void RequestRewardBasedVideo();
  platform::ads::AdRequest CreateAdRequest() const;
  void SubscribeRewardBasedVideo();
  void UnsubscribeRewardBasedVideo();
  float NextRetry(float& delay);

  // Interstitial handlers.
  void HandleInterstitialLoaded();
  void HandleInterstitialFailedToLoad(const std::string& message);
  void HandleInterstitialOpening();
  void HandleInterstitialClosed();
  // Rewarded-video handlers.
  void HandleRewardBasedVideoLoaded();
  void HandleRewardBasedVideoFailedToLoad(const std::string& message);
  void HandleRewardBasedVideoOpened();
  void HandleRewardBasedVideoStarted();
  void HandleRewardBasedVideoRewarded();
  void HandleRewardBasedVideoClosed();
  void HandleRewardBasedVideoLeftApplication();

  Contexts& contexts() const;

  Contexts* _contexts = nullptr;
  std::unique_ptr<platform::ads::InterstitialAd> _interstitial;
  platform::ads::RewardBasedVideoAd* _rewardBasedVideo = nullptr;
  struct Subscription {
    int loaded = 0, failed = 0, opening = 0, started = 0, rewarded = 0, closed = 0, left = 0;
  };
  std::unique_ptr<Subscription> _rewardedHandlers;
  bool _paidThisShow = false;
  float _interstitialRetry = kFirstRetrySeconds;
  float _rewardedRetry = kFirstRetrySeconds;
  // Retries scheduled for an earlier initialisation are dropped.
  unsigned _initialisation = 0;
};
