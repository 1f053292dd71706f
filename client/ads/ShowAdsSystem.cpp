/*
 * Collects advert entities that carry a show request and passes each to the advert controller, at
 * most one advert per entity.
 */
#include "client/ads/ShowAdsSystem.h"

#include "client/ads/AdsController.h"
#include "client/ecs/Contexts.h"

ShowAdsSystem::ShowAdsSystem(Contexts& contexts)
    : ReactiveSystem(contexts.ads.CreateCollector(
          ecs::Matcher::AnyOf({AdsComponentsLookup::ShowVideo, AdsComponentsLookup::ShowRewardedVideo}))) {}

void ShowAdsSystem::Execute(std::vector<AdsEntity*>& entities) {
  AdsController* ads = AdsController::Instance();
  for (AdsEntity* e : entities) {
    if (ads != nullptr) {
      if (e->isShowVideo()) {
        ads->ShowInterstitial();
      } else if (e->isShowRewardedVideo()) {
        ads->ShowRewardBasedVideo();
      }
    }
    // Marked even when no controller exists, so a request does not wait for a later one.
    e->isDestroy(true);
  }
}
