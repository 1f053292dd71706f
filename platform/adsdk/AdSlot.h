#pragma once

#include <memory>
#include <string>

#include "platform/adsdk/AdEvent.h"
#include "platform/adsdk/AdRequest.h"
#include "platform/adsdk/LoadedAd.h"

namespace platform::ads {

// The life of one advert, shared by the interstitial and the rewarded video: loaded on the worker,
// results on the frame thread through the delivery of AdsOptions, shown through the presenter.
//
// Event order, as a real network raises them: loaded or failed-to-load (once per load); then, for a
// show, opening, started (when the presenter has it playing), rewarded (once, when it played through),
// left-application (when the player followed it), and closed last. A shown advert is used up: it no
// longer counts as loaded and a new load is needed. A newer load supersedes one in flight, whose result
// is dropped. After Detach no event is raised any more, also for loads and shows still under way.
class AdSlot : public std::enable_shared_from_this<AdSlot> {
 public:
  struct Events {
    AdEvent<> loaded;
    AdEvent<const std::string&> failedToLoad;
    AdEvent<> opening;
    AdEvent<> started;
    AdEvent<const Reward&> rewarded;
    AdEvent<> closed;
    AdEvent<> leftApplication;

    // Drops every handler, also for an event being raised right now.
    void Clear() {
      loaded.Clear();
      failedToLoad.Clear();
      opening.Clear();
      started.Clear();
      rewarded.Clear();
      closed.Clear();
      leftApplication.Clear();
    }
  };

  explicit AdSlot(std::string format) : format_(std::move(format)) {}

  Events events;

  void Load(const std::string& unitId, const AdRequest& request);
  bool IsLoaded() const { return state_ == State::Loaded; }
  bool IsShowing() const { return showing_; }
  // False, with nothing raised, when no advert is loaded or one is on screen.
  bool Show();
  void Detach();

 private:
  enum class State { Empty, Loading, Loaded };
  void Finish(unsigned generation, bool ok, LoadedAd ad, const std::string& error);

  std::string format_;
  State state_ = State::Empty;
  bool showing_ = false;
  bool detached_ = false;
  unsigned generation_ = 0;
  unsigned show_ = 0;
  LoadedAd ad_;
};

}  // namespace platform::ads
