/*
 * Ends an advert by detaching its slot and then dropping the handlers; Reset also puts a new slot
 * in place, because a detached one ignores every later load and show.
 */
#include "platform/adsdk/InterstitialAd.h"

namespace platform::ads {

InterstitialAd::InterstitialAd(std::string unitId)
    : unitId_(std::move(unitId)), slot_(std::make_shared<AdSlot>("interstitial")) {}

void InterstitialAd::Destroy() {
  slot_->Detach();
  slot_->events.Clear();
}

RewardBasedVideoAd::RewardBasedVideoAd() : slot_(std::make_shared<AdSlot>("rewarded")) {}

RewardBasedVideoAd& RewardBasedVideoAd::Instance() {
  static RewardBasedVideoAd instance;
  return instance;
}

void RewardBasedVideoAd::Reset() {
  slot_->Detach();
  slot_->events.Clear();
  slot_ = std::make_shared<AdSlot>("rewarded");
}

}  // namespace platform::ads
