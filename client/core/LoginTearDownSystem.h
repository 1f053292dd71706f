#pragma once
#include "platform/ecs/Systems.h"

class Contexts;

// Login scene: nothing to undo. The network listener entities belong to the lobby and table scenes.
class LoginTearDownSystem final : public ecs::ITearDownSystem {
 public:
  explicit LoginTearDownSystem(Contexts& contexts) : _contexts(contexts) {}
  void TearDown() override {}

 private:
  [[maybe_unused]] Contexts& _contexts;
};
