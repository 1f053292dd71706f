#pragma once

#include <string>

namespace platform::ads {

// What a rewarded video pays, as the advert server states it.
struct Reward {
  std::string type;
  double amount = 0.0;
};

// One advert as loaded: its texts and creatives (PNG bytes) and how it is to be shown.
struct LoadedAd {
  std::string id;
  std::string format;  // "interstitial" or "rewarded"
  std::string headline;
  std::string body;
  std::string picturePng;
  std::string animationPng;  // a strip of `frames` square frames side by side
  int frames = 1;
  double frameSeconds = 0.1;
  double durationSeconds = 5.0;    // how long it plays before it counts as watched
  double closeAfterSeconds = 0.0;  // when its close button appears
  Reward reward;                   // rewarded videos only
};

}  // namespace platform::ads
