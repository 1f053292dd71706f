#pragma once
// The SDK's shared state behind MobileAds, for the advert classes of this folder.
#include <functional>
#include <string>

#include "platform/adsdk/MobileAds.h"

namespace platform::ads {

class AdPresenter;

namespace runtime {

struct Settings {
  bool initialized = false;
  std::string appId;
  AdsOptions options;
};

// A copy, safe to use on any thread.
Settings Current();
AdPresenter* Presenter();
// Runs `job` on the SDK's worker thread, after the jobs posted before it.
void PostToWorker(std::function<void()> job);

}  // namespace runtime
}  // namespace platform::ads
