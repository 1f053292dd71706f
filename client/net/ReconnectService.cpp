/*
 * Runs the retries after a dropped connection as timed routines and login callbacks. Begin sets
 * the deadline and starts two chains: Tick redraws the countdown and gives up at the deadline,
 * while Schedule and Attempt start one login at a time, each failure scheduling the next. Stop
 * ends both chains and raises the generation, so callbacks of an earlier run see a number that no
 * longer matches and do nothing. GiveUp leaves a flag that makes the next Begin which gets as far
 * as reading it return false.
 */
#include "client/net/ReconnectService.h"

#include <algorithm>
#include <cmath>

#include "client/core/AppEngine.h"
#include "client/core/MainThreadDispatcher.h"
#include "client/net/IdTokenProvider.h"
#include "client/net/LoginConnectionService.h"
#include "client/net/NetworkEntityService.h"
#include "client/net/ReconnectBanner.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameTime.h"
#include "platform/engine/Log.h"
#include "platform/engine/Routines.h"
#include "platform/netlib/LoggableText.h"
#include "platform/netlib/ServerClient.h"
#include "protocol/Fields.h"

namespace {
constexpr float kFirstDelay = 0.5f;
constexpr float kLongestDelay = 8.0f;
}  // namespace

ReconnectService& ReconnectService::singleton() {
  static ReconnectService service;
  return service;
}

bool ReconnectService::IsDrop(const std::string& reason) {
  namespace r = protocol::reason;
  return reason == r::kUnknown || reason == r::kIdle || reason == r::kSlowReader;
}

float ReconnectService::DelayBefore(int attempt) {
  if (attempt <= 0) return kFirstDelay;
  // The 8 s limit is reached at attempt 4, as 0.5 * 2^4 = 8; capping the exponent at 8 only keeps
  // the power small for high attempt numbers.
  return std::min(kLongestDelay, kFirstDelay * std::pow(2.0f, static_cast<float>(std::min(attempt, 8))));
}

// Unscaled time keeps the countdown in real seconds whatever the game's time scale. Without an
// engine the clock reads 0.
double ReconnectService::Now() const {
  engine::Engine* engine = AppEngine::Get();
  return engine != nullptr ? engine->Time().unscaledTime : 0;
}

int ReconnectService::SecondsLeft() const {
  // Rounded up, so 0.2 s left still shows as 1 and zero appears only once the deadline is reached.
  return std::max(0, static_cast<int>(std::ceil(deadline_ - Now())));
}

bool ReconnectService::Begin(const std::string& scene, const std::string& reason) {
  // A repeated call during a running reconnect must not reset the deadline or the attempt count.
  if (active_) return true;
  // The game is ending: neither a reconnect nor another scene.
  if (engine::Engine* engine = AppEngine::Get(); engine != nullptr && engine->Quitting()) return true;
  if (gaveUp_) {
    // The end of the last reconnect, whatever its connection's reason: the login screen follows.
    gaveUp_ = false;
    return false;
  }
  const int hold = LoginConnectionService::singleton().holdSeconds();
  // A hold of zero or less means there is no seat to come back for, so even a real drop goes to
  // the login screen.
  if (!IsDrop(reason) || hold <= 0 || AppEngine::Get() == nullptr) {
    engine::Log::Info("Connection lost in {} ({}); not reconnecting", scene,
                      reason.empty() ? std::string("no reason") : netlib::LoggableText(reason));
    return false;
  }
  active_ = true;
  atTable_ = scene == "TeenPatti";
  attempt_ = 0;
  // The new number must be in place before Tick and Schedule hand it to their routines.
  ++generation_;
  deadline_ = Now() + hold;
  engine::Log::Info("Connection lost in {} ({}); reconnecting for up to {} s", scene,
                    netlib::LoggableText(reason), hold);
  ShowBanner();
  Tick(generation_);
  Schedule();
  return true;
}

void ReconnectService::ShowBanner() {
  if (ReconnectBanner::Instance != nullptr) ReconnectBanner::Instance->Show(SecondsLeft(), atTable_);
}

void ReconnectService::Tick(int generation) {
  engine::Engine* engine = AppEngine::Get();
  if (!active_ || generation != generation_ || engine == nullptr) return;
  ShowBanner();
  // A login still under way at the deadline may finish; if it fails, OnAttemptFailed gives up
  // instead.
  if (SecondsLeft() <= 0 && !attemptRunning_) return GiveUp("the seat hold ran out");
  tick_ = engine->GetRoutines().After(
      0.25f, [this, generation] { Tick(generation); }, nullptr);
}

void ReconnectService::Schedule() {
  engine::Engine* engine = AppEngine::Get();
  if (engine == nullptr) return;
  const float delay = DelayBefore(attempt_);
  // With a 10 s hold and logins that fail at once, the tries come at 0.5, 1.5, 3.5 and 7.5 s; the
  // next wait of 8 s would pass the deadline, so nothing more is scheduled.
  if (Now() + delay >= deadline_) {
    // No time for another try: the tick ends it when the hold runs out.
    return;
  }
  const int generation = generation_;
  next_ = engine->GetRoutines().After(
      delay, [this, generation] { Attempt(generation); }, nullptr);
}

void ReconnectService::Attempt(int generation) {
  if (!active_ || generation != generation_) return;
  // Counted at the start, so that a failure of this attempt schedules the next with the longer
  // delay: 0.5 s before the first, 1 s before the second.
  ++attempt_;
  attemptRunning_ = true;
  engine::Log::Info("Reconnect attempt {} ({} s left)", attempt_, SecondsLeft());
  auto login = [this, generation](std::optional<std::string> token) {
    // The token may arrive after the run was stopped or replaced; no login may start then.
    if (!active_ || generation != generation_) return;
    LoginConnectionService::QuietAttempt quiet;
    quiet.atTable = atTable_;
    quiet.failed = [this, generation] { OnAttemptFailed(generation); };
    quiet.seatGone = [this, generation] {
      if (generation == generation_) GiveUp("the server no longer holds the seat");
    };
    quiet.back = [this, generation] {
      if (generation == generation_) OnBack();
    };
    LoginConnectionService::singleton().Reconnect(std::move(token), std::move(quiet));
  };
  IdTokenProvider* tokens = NetworkEntityService::singleton().tokenProvider();
  if (tokens == nullptr) {
    // With no provider to refresh it, the token the login service already holds is used again.
    login(LoginConnectionService::singleton().token);
    return;
  }
  // A fresh token: the one of the lost login may be close to its end, or past it.
  tokens->TokenAsync(true, [login](std::optional<std::string> token) {
    // The login touches this service's state, which belongs to the frame thread, so it waits for
    // the dispatcher's update instead of running in the token callback.
    MainThreadDispatcher::executeInUpdate([login, token = std::move(token)]() mutable {
      if (!token) engine::Log::Warning("No fresh ID token for the reconnect; the attempt goes without one");
      login(std::move(token));
    });
  });
}

void ReconnectService::OnAttemptFailed(int generation) {
  if (!active_ || generation != generation_) return;
  attemptRunning_ = false;
  if (SecondsLeft() <= 0) return GiveUp("the seat hold ran out");
  Schedule();
}

void ReconnectService::OnBack() {
  engine::Log::Info("Reconnected after {} attempt(s), {} s before the hold ran out", attempt_, SecondsLeft());
  Stop();
}

void ReconnectService::GiveUp(const std::string& why) {
  engine::Log::Info("Reconnecting ends: {}", why);
  // Stop also invalidates the callbacks of an attempt that is still running, so a late success
  // cannot undo the decision.
  Stop();
  // The scene's disconnected system takes the way of any lost connection from here: to the login screen.
  gaveUp_ = true;
}

void ReconnectService::Quit() {
  engine::Log::Info("Quitting while reconnecting");
  // Stopping comes before the disconnect, so that a failure callback the disconnect may set off
  // finds an old generation and schedules no new attempt.
  Stop();
  LoginConnectionService& login = LoginConnectionService::singleton();
  if (login.client) login.client->Disconnect();
  if (engine::Engine* engine = AppEngine::Get()) engine->Quit(0);
}

void ReconnectService::Stop() {
  active_ = false;
  attemptRunning_ = false;
  // Stopping the routines is not enough: a token request or login already under way has no handle
  // here, and only the changed generation makes its callbacks harmless.
  ++generation_;
  engine::Engine* engine = AppEngine::Get();
  if (engine != nullptr) {
    if (tick_ != 0) engine->GetRoutines().Stop(tick_);
    if (next_ != 0) engine->GetRoutines().Stop(next_);
  }
  tick_ = next_ = 0;
  if (ReconnectBanner::Instance != nullptr) ReconnectBanner::Instance->Hide();
}
