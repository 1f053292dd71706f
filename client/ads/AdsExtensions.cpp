/*
 * Turns a wish to show an advert into a new, flagged entity in the ads context, so callers need no
 * access to AdsController.
 */
#include "client/ads/AdsExtensions.h"

#include "client/ecs/AdsContext.h"

namespace features::ads {

AdsEntity* Extensions::CreateShowVideoEntity(AdsContext& context) {
  AdsEntity* e = context.CreateEntity();
  e->isShowVideo(true);
  return e;
}

AdsEntity* Extensions::CreateShowRewardedVideoEntity(AdsContext& context) {
  AdsEntity* e = context.CreateEntity();
  e->isShowRewardedVideo(true);
  return e;
}

}  // namespace features::ads
