/*
 * Probes one address over and over to tell whether the internet is reachable. Update starts a
 * probe whenever none is running, and Probe clears isChecking as its last step, so probes never
 * overlap. Listeners of the static event hear only changes, not each result. The address is static
 * as well: it outlives the component and is settled by whichever source sets it first.
 */
#include "client/net/InternetConnectivityChecker.h"

#include <chrono>
#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/WebClient.h"

InternetConnectivityChecker* InternetConnectivityChecker::Instance = nullptr;
engine::Event<InternetConnectivityChecker&, const ConnectivityEventArgs&>
    InternetConnectivityChecker::ConnectivityChangeEvent;
std::string InternetConnectivityChecker::probeUrl;

void InternetConnectivityChecker::UseBundledServer(const std::string& identityUrl) {
  // Must run before Awake to have an effect, as Awake fills an empty address from the preferences
  // and a set one is kept.
  if (!probeUrl.empty() || identityUrl.empty()) return;
  probeUrl = identityUrl + "/v1/health";
}

void InternetConnectivityChecker::Awake() {
  if (Instance != nullptr && Instance != this) {
    // The first instance stays; a later one removes its whole object and never becomes Instance,
    // so Update does nothing for it.
    GetEngine().Destroy(GetObject());
    return;
  }
  Instance = this;
  if (probeUrl.empty()) probeUrl = GetEngine().Prefs().GetString(kProbeUrlPreference, kDefaultProbeUrl);
  engine::Log::Info("connectivity: probing {}", probeUrl);
}

void InternetConnectivityChecker::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void InternetConnectivityChecker::Update() {
  if (Instance != this || isChecking) return;
  isChecking = true;
  StartRoutine(Probe());
}

engine::Routine InternetConnectivityChecker::Probe() {
  // Offline, probes would follow each other at once; they start at least a second apart.
  const auto started = std::chrono::steady_clock::now();
  std::shared_ptr<engine::WebRequest> request = GetEngine().Web().GetText(probeUrl, timeOut * 1000L, true);
  // The routine keeps its own deadline, so a request that never reports being done cannot block
  // later probes.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeOut);
  co_await engine::WaitUntil([&] { return request->Done() || std::chrono::steady_clock::now() >= deadline; });
  // A redirect such as 302 still counts as reachable, while 404 or 500 does not.
  const bool ok = request->Done() && request->Ok() && request->Status() < 400;
  if (!request->Done()) request->Cancel();
  request.reset();
  if (!ok) {
    isConnected = false;
    // A loss is reported at once, a recovery only after the settling time below.
    if (isConnectedPrevious) Report();
    // The second counts from the start of the probe: one that failed after 0.2 seconds waits 0.8
    // more, one that timed out after several seconds does not wait.
    co_await engine::WaitUntil(
        [started] { return std::chrono::steady_clock::now() - started >= std::chrono::seconds(1); });
  } else {
    co_await engine::WaitSeconds(onlineSettleSeconds);
    isConnected = true;
    if (!isConnectedPrevious) Report();
  }
  CheckLocationService();
  isChecking = false;
}

void InternetConnectivityChecker::Report() {
  // The new state is stored before the listeners run, so the next probe compares against what they
  // were told.
  isConnectedPrevious = isConnected;
  engine::Log::Info("internet {}", isConnected ? "reachable" : "unreachable");
  ConnectivityChangeEvent.Invoke(*this, ConnectivityEventArgs{isConnected, isLocation});
}

void InternetConnectivityChecker::CheckLocationService() {
  // A desktop has no location services to switch off.
  isLocation = true;
  if (isLocation == isLocationPrevious) return;
  isLocationPrevious = isLocation;
  ConnectivityChangeEvent.Invoke(*this, ConnectivityEventArgs{isConnected, isLocation});
}
