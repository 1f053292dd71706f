#pragma once
#include <vector>

#include "client/ecs/TeenPattiContext.h"
#include "platform/ecs/ReactiveSystem.h"

class Contexts;

// Shows a seated player's chips whenever they change, and when he is seated.
class ChangePlayerChipsSystem final : public ecs::ReactiveSystem<TeenPattiEntity> {
 public:
  explicit ChangePlayerChipsSystem(Contexts& contexts);

 protected:
  bool Filter(TeenPattiEntity* entity) override {
    return entity->hasSlot() && entity->isPlayer() && entity->hasPlayerView();
  }
  void Execute(std::vector<TeenPattiEntity*>& entities) override;
};
