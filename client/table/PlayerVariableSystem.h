#pragma once
#include <string>
#include <vector>

#include "client/ecs/TeenPattiContext.h"
#include "platform/ecs/ReactiveSystem.h"

class Contexts;

// Applies each user variable the table handler delivered to the player entity it names.
class PlayerVariableSystem final : public ecs::ReactiveSystem<TeenPattiEntity> {
 public:
  explicit PlayerVariableSystem(Contexts& contexts);

 protected:
  bool Filter(TeenPattiEntity* entity) override { return entity->hasPlayerVariable(); }
  void Execute(std::vector<TeenPattiEntity*>& entities) override;

 private:
  void Apply(TeenPattiEntity& player, const netlib::UserVariable& variable);

  Contexts& _contexts;
  std::string _text;  // the last action in the player's language, made without a new string each time
};
