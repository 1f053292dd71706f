#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Routine.h"

struct ConnectivityEventArgs {
  bool IsConnected = true;
  bool IsLocation = true;
};

// Watches the internet by fetching a page over and over (a public one, or the local server's when playing
// on it), and reports only changes. It also
// re-reads the location-services switch with every probe (a desktop has none: always on).
class InternetConnectivityChecker final : public engine::Component {
 public:
  static InternetConnectivityChecker* Instance;
  // Raised on the frame thread, with the checker as sender, when the internet or location state changes.
  static engine::Event<InternetConnectivityChecker&, const ConnectivityEventArgs&> ConnectivityChangeEvent;

  // The page probed. Chosen at start-up by --probe-url, else by UseBundledServer; when still empty, the
  // first checker takes the preference "connectivity::probe_url", else kDefaultProbeUrl.
  static std::string probeUrl;
  static constexpr const char* kDefaultProbeUrl = "https://example.com/";
  static constexpr const char* kProbeUrlPreference = "connectivity::probe_url";
  // Playing on the local server needs no internet: unless a page was chosen already, the probe asks that
  // server's identity service ("http://HOST:PORT") whether it still answers.
  static void UseBundledServer(const std::string& identityUrl);

  bool isChecking = false;
  bool isConnected = true;
  bool isConnectedPrevious = true;
  int timeOut = 2;  // seconds per probe
  bool isLocation = true;
  bool isLocationPrevious = true;
  // How long a working internet is trusted before it is reported back (seconds of game time).
  float onlineSettleSeconds = 10;

  void CheckLocationService();

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Routine Probe();
  void Report();
};
