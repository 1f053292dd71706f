/*
 * Drives an advert from load to close with a small state machine and two counters. Load queues a
 * fetch on the worker, whose result is delivered to Finish; Show takes the loaded advert out and
 * gives the presenter callbacks that raise the slot's events. The load counter makes late results
 * stale, and the show counter does the same for reports from an earlier show. Pending work holds
 * only weak pointers, so it does not keep the slot alive.
 */
#include "platform/adsdk/AdSlot.h"

#include <array>

#include "platform/adsdk/AdFetch.h"
#include "platform/adsdk/AdPresenter.h"
#include "platform/adsdk/AdsRuntime.h"

namespace platform::ads {

void AdSlot::Load(const std::string& unitId, const AdRequest& request) {
  if (detached_) return;
  const runtime::Settings settings = runtime::Current();
  const unsigned generation = ++generation_;
  // A loaded advert stays showable while its replacement loads, and survives if that load fails.
  if (state_ != State::Loaded) state_ = State::Loading;
  std::weak_ptr<AdSlot> self = weak_from_this();
  // This path raises failedToLoad before Load returns, so handlers must be added beforehand.
  if (!settings.initialized || !settings.options.deliver) {
    // Nothing can come back on the frame thread; say so at once, like an SDK used before its start.
    Finish(generation, false, {}, "Internal error: the advertising SDK is not initialised");
    return;
  }
  AdFetchQuery query{
      settings.options.serverUrl, settings.options.timeout, settings.appId, format_, unitId, request};
  runtime::PostToWorker([query = std::move(query), deliver = settings.options.deliver, self, generation] {
    AdFetchResult result = FetchAd(query);
    deliver([self, generation, result = std::move(result)]() mutable {
      if (auto slot = self.lock()) slot->Finish(generation, result.ok, std::move(result.ad), result.error);
    });
  });
}

void AdSlot::Finish(unsigned generation, bool ok, LoadedAd ad, const std::string& error) {
  if (detached_ || generation != generation_) return;
  if (ok) {
    ad_ = std::move(ad);
    state_ = State::Loaded;
    events.loaded.Raise();
  } else {
    if (state_ == State::Loading) state_ = State::Empty;
    events.failedToLoad.Raise(error);
  }
}

bool AdSlot::Show() {
  AdPresenter* presenter = runtime::Presenter();
  if (detached_ || state_ != State::Loaded || showing_ || presenter == nullptr) return false;
  // The state changes before any event is raised, so a handler that calls Show again gets false.
  state_ = State::Empty;
  showing_ = true;
  const unsigned show = ++show_;
  const LoadedAd ad = std::move(ad_);
  ad_ = {};
  std::weak_ptr<AdSlot> weak = weak_from_this();
  // Each report counts once, only for this show and only while the slot is attached.
  auto live = [weak, show]() -> std::shared_ptr<AdSlot> {
    auto slot = weak.lock();
    return slot && !slot->detached_ && slot->showing_ && slot->show_ == show ? slot : nullptr;
  };
  // Shared, so that copies of a callback see the same flags; all three start as false.
  auto flags = std::make_shared<std::array<bool, 3>>();  // started, completed, clicked
  AdPresenter::Session session;
  session.started = [live, flags] {
    if (auto slot = live(); slot && !(*flags)[0]) {
      (*flags)[0] = true;
      slot->events.started.Raise();
    }
  };
  // The reward is copied because the advert is local to Show and the report may come later.
  session.completed = [live, flags, reward = ad.reward, rewarded = format_ == "rewarded"] {
    if (auto slot = live(); slot && !(*flags)[1]) {
      (*flags)[1] = true;
      if (rewarded) slot->events.rewarded.Raise(reward);
    }
  };
  session.clicked = [live, flags] {
    if (auto slot = live(); slot && !(*flags)[2]) {
      (*flags)[2] = true;
      slot->events.leftApplication.Raise();
    }
  };
  session.closed = [live] {
    if (auto slot = live()) {
      // Cleared before the event so that a closed handler can show another advert; further reports
      // from this session then find no live show.
      slot->showing_ = false;
      slot->events.closed.Raise();
    }
  };
  events.opening.Raise();
  if (detached_) return true;
  presenter->Present(ad, std::move(session));
  return true;
}

void AdSlot::Detach() {
  detached_ = true;
  showing_ = false;
  ++generation_;
}

}  // namespace platform::ads
