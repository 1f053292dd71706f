#pragma once
#include <vector>

#include "client/ecs/TeenPattiContext.h"
#include "platform/ecs/ReactiveSystem.h"

class Contexts;

// The winner's crown and particles, the win sounds and the local win panel; a new hand clears them.
class WinParticlesEmitSystem final : public ecs::ReactiveSystem<TeenPattiEntity> {
 public:
  explicit WinParticlesEmitSystem(Contexts& contexts);

 protected:
  bool Filter(TeenPattiEntity*) override { return true; }
  void Execute(std::vector<TeenPattiEntity*>& entities) override;

 private:
  Contexts& _contexts;
  ecs::Group& _seated;
  std::vector<TeenPattiEntity*> _snapshot;
};
