#pragma once

#include <functional>

#include "platform/adsdk/LoadedAd.h"

namespace platform::ads {

// Puts an advert on screen. The SDK knows when an advert is shown, watched and closed; drawing it is
// the program's, which installs a presenter with MobileAds::SetPresenter. Frame thread only.
class AdPresenter {
 public:
  // What the presenter reports back while the advert is up, each at most once and on the frame thread;
  // `closed` is the last.
  struct Session {
    std::function<void()> started;    // the advert is on screen and playing
    std::function<void()> completed;  // it played for its whole duration
    std::function<void()> clicked;    // the player followed the advert out of the application
    std::function<void()> closed;     // the player closed it
  };

  virtual ~AdPresenter() = default;
  virtual void Present(const LoadedAd& ad, Session session) = 0;
};

}  // namespace platform::ads
