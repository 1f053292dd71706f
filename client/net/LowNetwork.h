#pragma once
#include "platform/engine/Component.h"

// The dialog that takes the user back to the login scene when the network is too slow to play.
class LowNetwork final : public engine::Component {
 public:
  // Disconnects the server client, if there is one, and loads "Login".
  void OkButton();
};
