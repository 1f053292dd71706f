#pragma once

namespace engine {

// Device vibration. Desktops have no motor, so this logs the request and does nothing else.
class Vibration {
 public:
  static void Vibrate();
  static int Count();  // how many times Vibrate ran; lets tests see the call
};

}  // namespace engine
