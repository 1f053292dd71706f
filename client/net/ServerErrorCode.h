#pragma once
#include "platform/engine/Component.h"

// Installs the texts of the server's own error codes when it starts; installing them again is harmless.
class ServerErrorCode final : public engine::Component {
 public:
  static void Install();

 protected:
  void Start() override { Install(); }
};
