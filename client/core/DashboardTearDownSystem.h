#pragma once
#include "platform/ecs/Group.h"
#include "platform/ecs/Systems.h"

class Contexts;

// Lobby scene: destroys the network listener entities; the screens they point at go with the scene.
class DashboardTearDownSystem final : public ecs::ITearDownSystem {
 public:
  explicit DashboardTearDownSystem(Contexts& contexts);
  void TearDown() override;

 private:
  [[maybe_unused]] Contexts& _contexts;
  ecs::Group& _listeners;
};
