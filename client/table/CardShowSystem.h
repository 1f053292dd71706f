#pragma once
#include <vector>

#include "client/ecs/TeenPattiContext.h"
#include "platform/ecs/ReactiveSystem.h"

class Contexts;

// Asks for cards to be turned face up: the local player's own once he has seen them, everyone's still in
// the hand at a result (only his own when the game is over), and the other side's for 3 seconds when a side
// show involving the local player is accepted.
class CardShowSystem final : public ecs::ReactiveSystem<TeenPattiEntity> {
 public:
  explicit CardShowSystem(Contexts& contexts);

 protected:
  bool Filter(TeenPattiEntity*) override { return true; }
  void Execute(std::vector<TeenPattiEntity*>& entities) override;

 private:
  void ShowCards(const std::string& playerId, int hideAfter);

  Contexts& _contexts;
  ecs::Group& _holding;  // seated players holding cards
  std::vector<ecs::Entity*> _players;
};
