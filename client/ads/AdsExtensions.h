#pragma once

class AdsContext;
class AdsEntity;

namespace features::ads {

// The requests to show an advert, as one-shot entities that ShowAdsSystem consumes.
struct Extensions {
  // An interstitial (the lobby asks on "video_request").
  static AdsEntity* CreateShowVideoEntity(AdsContext& context);
  // The rewarded video (the lobby's video button).
  static AdsEntity* CreateShowRewardedVideoEntity(AdsContext& context);
};

}  // namespace features::ads
