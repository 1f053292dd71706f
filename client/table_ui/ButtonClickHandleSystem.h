#pragma once
#include <vector>

#include "client/ecs/TeenPattiContext.h"
#include "platform/ecs/ReactiveSystem.h"

class Contexts;

// Turns each click of the table's controls into one command for the server, one local event or a
// leave with a scene change; every click plays the click sound and acts once.
class ButtonClickHandleSystem final : public ecs::ReactiveSystem<TeenPattiEntity> {
 public:
  explicit ButtonClickHandleSystem(Contexts& contexts);

 protected:
  bool Filter(TeenPattiEntity* entity) override { return entity->hasButtonClick(); }
  void Execute(std::vector<TeenPattiEntity*>& entities) override;

 private:
  Contexts& _contexts;
};
