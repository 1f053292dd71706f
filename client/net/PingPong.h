#pragma once
#include <cstdint>

#include "client/ecs/NetworkContext.h"
#include "platform/engine/Component.h"

namespace engine {
class Label;
class Object;
}  // namespace engine

// Hears the server client's lag reports. It shows the latest lag in a small indicator and, after
// `slowReportsBeforeAlert` reports in a row above `lagThresholdMs`, opens the low-network dialog once.
class PingPong final : public engine::Component, public IAnyPingPongCommandListener {
 public:
  float lastPingPoint = 0;
  engine::Object* alertDialog = nullptr;  // the LowNetwork dialog
  engine::Label* indicator = nullptr;
  int lagThresholdMs = 1500;  // a setting ("network::lag_threshold_ms" in the preferences)
  int slowReportsBeforeAlert = 3;

  void OnAnyPingPongCommand(NetworkEntity* entity, int Value) override;
  int slowReportsInARow() const { return slowInARow_; }
  bool alerted() const { return alerted_; }

 protected:
  void Start() override;

 private:
  int slowInARow_ = 0;
  bool alerted_ = false;
};
