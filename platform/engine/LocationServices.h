#pragma once

namespace engine {

// The device's location-services switch. Desktops have none, so it reads as on unless a test or a
// setting turns it off.
class LocationServices {
 public:
  static bool IsEnabled();
  static void SetEnabled(bool enabled);
};

}  // namespace engine
