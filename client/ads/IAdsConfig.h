#pragma once
#include <string>

// The advert settings: the application id and the two units (rewarded video, and the video unit that
// the interstitial uses), for each platform. Only the Android values are read.
class IAdsConfig {
 public:
  virtual ~IAdsConfig() = default;
  virtual std::string AndroidAppId() const = 0;
  virtual std::string IosAppId() const = 0;
  virtual std::string AndroidRewardedUnitId() const = 0;
  virtual std::string IosRewardedUnitId() const = 0;
  virtual std::string AndroidVideoUnitId() const = 0;
  virtual std::string IosVideoUnitId() const = 0;
};
