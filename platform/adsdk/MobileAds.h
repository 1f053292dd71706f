#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace platform::ads {

class AdPresenter;

// Where adverts come from and how their results come back.
struct AdsOptions {
  // The advert server, "http://HOST:PORT".
  std::string serverUrl;
  // For each request to the advert server (connecting, and each read).
  std::chrono::milliseconds timeout{5000};
  // Runs the SDK's results on the frame thread; loads finish on the SDK's worker and hand their result
  // to it. Needed: without it nothing can be delivered and every load fails.
  std::function<void(std::function<void()>)> deliver;
};

// The advertising SDK's process-wide state: the application id, the advert server, the delivery of
// results and the presenter that puts adverts on screen.
class MobileAds {
 public:
  // Sets the application and options; again later, replaces them for the loads that follow.
  static void Initialize(const std::string& appId, AdsOptions options);
  static bool IsInitialized();
  static void SetPresenter(AdPresenter* presenter);
  // Stops the worker: loads in flight deliver nothing. Initialize starts it again.
  static void Shutdown();
};

}  // namespace platform::ads
