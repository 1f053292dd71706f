#pragma once
#include <vector>

#include "client/ecs/TeenPattiContext.h"
#include "platform/ecs/ReactiveSystem.h"

class Contexts;

// Starts a seat's turn timer when its player gets the turn (with the turn sound and a vibration for the
// local player) and stops it when the turn passes.
class PlayerProgressSystem final : public ecs::ReactiveSystem<TeenPattiEntity> {
 public:
  explicit PlayerProgressSystem(Contexts& contexts);

 protected:
  bool Filter(TeenPattiEntity* entity) override { return entity->isPlayer() && entity->hasPlayerView(); }
  void Execute(std::vector<TeenPattiEntity*>& entities) override;

 public:
  static bool IsVibrateOn();
};
