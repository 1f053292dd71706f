/*
 * Hands the advert controller its contexts, then starts it, if one exists.
 */
#include "client/ads/InitializeAdsSystem.h"

#include "client/ads/AdsController.h"

void InitializeAdsSystem::Initialize() {
  if (AdsController* ads = AdsController::Instance()) {
    ads->SetContexts(_contexts);
    ads->InitializeAds();
  }
}
