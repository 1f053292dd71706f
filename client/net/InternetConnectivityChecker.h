#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Routine.h"

struct ConnectivityEventArgs {
  bool IsConnected = true;
  bool IsLocation = true;
};

// Watches the internet by fetching a public page over and over, and reports only changes. It also
// re-reads the location-services switch with every probe (a desktop has none: always on).
class InternetConnectivityChecker final : public engine::Component {
 public:
  static InternetConnectivityChecker* Instance;
  // Raised on the frame thread, with the checker as sender, when the internet or location state changes.
  static engine::Event<InternetConnectivityChecker&, const ConnectivityEventArgs&> ConnectivityChangeEvent;

  // The page probed; a setting ("connectivity::probe_url" in the preferences, or --probe-url).
  static std::string probeUrl;
  static constexpr const char* kDefaultProbeUrl = "https://example.com/";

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
