#pragma once
#include <string>
#include <vector>

#include "client/ecs/TeenPattiContext.h"
#include "platform/ecs/ReactiveSystem.h"

class Contexts;

// Shows the banner counting down to the next hand while the room is in "CountDown" with time left.
class CountDownTimerSystem final : public ecs::ReactiveSystem<TeenPattiEntity> {
 public:
  explicit CountDownTimerSystem(Contexts& contexts);

 protected:
  bool Filter(TeenPattiEntity* entity) override { return entity->hasGameState() && entity->hasTime(); }
  void Execute(std::vector<TeenPattiEntity*>& entities) override;

 private:
  Contexts& _contexts;
  std::string _format;
  std::string _text;
};
