#pragma once

#include <chrono>
#include <string>

#include "platform/adsdk/AdRequest.h"
#include "platform/adsdk/LoadedAd.h"

namespace platform::ads {

// One advert load from the advert server, blocking: the manifest for the unit, then its creatives from
// the paths the manifest names on the same server. On failure `error` holds the reason for the
// failed-to-load event ("No fill", "Network error: ...", "Invalid response: ...").
struct AdFetchResult {
  bool ok = false;
  LoadedAd ad;
  std::string error;
};

struct AdFetchQuery {
  std::string serverUrl;
  std::chrono::milliseconds timeout{5000};
  std::string appId;
  std::string format;
  std::string unitId;
  AdRequest request;
};

AdFetchResult FetchAd(const AdFetchQuery& query);

// Reads a manifest (exposed for the tests of bad answers). False with the reason when it is not one.
bool ParseManifest(const std::string& text, const std::string& format, LoadedAd& ad, std::string& picturePath,
                   std::string& animationPath, std::string& error);

}  // namespace platform::ads
