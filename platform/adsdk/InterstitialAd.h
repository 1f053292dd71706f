#pragma once

#include <memory>
#include <string>

#include "platform/adsdk/AdSlot.h"

namespace platform::ads {

// A full-screen advert for one unit, loaded once and shown once. Destroy (or the destructor) ends it:
// no event is raised after that, also not for a load or a show under way. Frame thread only.
class InterstitialAd {
 public:
  explicit InterstitialAd(std::string unitId);
  InterstitialAd(const InterstitialAd&) = delete;
  InterstitialAd& operator=(const InterstitialAd&) = delete;
  ~InterstitialAd() { Destroy(); }

  AdEvent<>& OnAdLoaded() { return slot_->events.loaded; }
  AdEvent<const std::string&>& OnAdFailedToLoad() { return slot_->events.failedToLoad; }
  AdEvent<>& OnAdOpening() { return slot_->events.opening; }
  AdEvent<>& OnAdClosed() { return slot_->events.closed; }
  AdEvent<>& OnAdLeavingApplication() { return slot_->events.leftApplication; }

  const std::string& UnitId() const { return unitId_; }
  void LoadAd(const AdRequest& request) { slot_->Load(unitId_, request); }
  bool IsLoaded() const { return slot_->IsLoaded(); }
  bool IsShowing() const { return slot_->IsShowing(); }
  bool Show() { return slot_->Show(); }
  void Destroy();

 private:
  std::string unitId_;
  std::shared_ptr<AdSlot> slot_;
};

// The rewarded video, one per process (Instance), loaded for a unit at each LoadAd. Its handlers are
// the program's to add and remove. Frame thread only.
class RewardBasedVideoAd {
 public:
  static RewardBasedVideoAd& Instance();

  AdEvent<>& OnAdLoaded() { return slot_->events.loaded; }
  AdEvent<const std::string&>& OnAdFailedToLoad() { return slot_->events.failedToLoad; }
  AdEvent<>& OnAdOpening() { return slot_->events.opening; }
  AdEvent<>& OnAdStarted() { return slot_->events.started; }
  AdEvent<const Reward&>& OnAdRewarded() { return slot_->events.rewarded; }
  AdEvent<>& OnAdClosed() { return slot_->events.closed; }
  AdEvent<>& OnAdLeavingApplication() { return slot_->events.leftApplication; }

  void LoadAd(const AdRequest& request, const std::string& unitId) { slot_->Load(unitId, request); }
  bool IsLoaded() const { return slot_->IsLoaded(); }
  bool IsShowing() const { return slot_->IsShowing(); }
  bool Show() { return slot_->Show(); }
  // Back to a fresh advert without handlers, dropping what is loading or on screen (tests, and a
  // program that starts over).
  void Reset();

 private:
  RewardBasedVideoAd();
  std::shared_ptr<AdSlot> slot_;
};

}  // namespace platform::ads
