#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace server::ads {

// The adverts the local advert server shows, all our own: a promotion of the game and a reminder of
// the daily bonus. Each has a still picture and a short looping animation, a strip of frames side by
// side; both are drawn once, the first time they are asked for.
struct AdCreative {
  std::string name;  // letters, digits and '-', used in the creatives' paths
  std::string headline;
  std::string body;
  std::string picturePng;
  std::string animationPng;
  int frames = 0;  // in the animation strip, each a square of the strip's height
  double frameSeconds = 0.0;
};

class AdCreatives {
 public:
  static const std::vector<AdCreative>& All();
  // None when no creative has that name.
  static const AdCreative* Find(std::string_view name);
};

}  // namespace server::ads
