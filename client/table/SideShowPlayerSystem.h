#pragma once
#include <vector>

#include "client/ecs/TeenPattiContext.h"
#include "platform/ecs/ReactiveSystem.h"

class Contexts;

// Lights the glow of the two seats taking part in a side show.
class SideShowPlayerSystem final : public ecs::ReactiveSystem<TeenPattiEntity> {
 public:
  explicit SideShowPlayerSystem(Contexts& contexts);

 protected:
  bool Filter(TeenPattiEntity* entity) override { return entity->isPlayer() && entity->hasPlayerView(); }
  void Execute(std::vector<TeenPattiEntity*>& entities) override;
};
