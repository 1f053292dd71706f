#pragma once
#include <vector>

#include "client/ecs/TeenPattiContext.h"
#include "platform/ecs/ReactiveSystem.h"

class Contexts;

// At game over no player has the turn or the dealer's button any more.
class GameOverSystem final : public ecs::ReactiveSystem<TeenPattiEntity> {
 public:
  explicit GameOverSystem(Contexts& contexts);

 protected:
  bool Filter(TeenPattiEntity* entity) override { return entity->isGameOver(); }
  void Execute(std::vector<TeenPattiEntity*>& entities) override;

 private:
  ecs::Group& _players;
  std::vector<TeenPattiEntity*> _snapshot;
};
