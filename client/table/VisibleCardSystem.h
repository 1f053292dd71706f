#pragma once
#include <string>
#include <vector>

#include "client/ecs/TeenPattiContext.h"
#include "client/table/Card.h"
#include "platform/ecs/ReactiveSystem.h"

class Contexts;

// Turns the cards of a player face up when a reveal asks for it and the player is seated, in the hand and
// holds cards; the faces come from the deck the scene installed.
class VisibleCardSystem final : public ecs::ReactiveSystem<TeenPattiEntity> {
 public:
  explicit VisibleCardSystem(Contexts& contexts);

 protected:
  bool Filter(TeenPattiEntity* entity) override { return entity->hasCardShowCommand(); }
  void Execute(std::vector<TeenPattiEntity*>& entities) override;

 private:
  Contexts& _contexts;
  std::string _lastBadCards;
  std::vector<Card> _cards;  // the last hand text that named a card the deck lacks, logged once
};
