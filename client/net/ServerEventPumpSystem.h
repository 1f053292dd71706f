#pragma once
#include "platform/ecs/Systems.h"

class Contexts;

// Delivers the server client's queued events on the frame thread, once per pass; when the scene's
// pipeline is torn down it removes every listener, so that each scene starts with a bare client.
class ServerEventPumpSystem final : public ecs::IExecuteSystem, public ecs::ITearDownSystem {
 public:
  explicit ServerEventPumpSystem(Contexts& contexts) : _contexts(contexts) {}
  void Execute() override;
  void TearDown() override;

 private:
  Contexts& _contexts;
};
