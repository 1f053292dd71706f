#pragma once
#include <vector>

#include "client/ecs/TeenPattiContext.h"
#include "platform/ecs/ReactiveSystem.h"

class Contexts;

// The see-cards button on the local seat while the player is in the hand and blind, the seen marker on others
// once they have seen; all hidden at the result.
class SeeCardButtonSystem final : public ecs::ReactiveSystem<TeenPattiEntity> {
 public:
  explicit SeeCardButtonSystem(Contexts& contexts);

 protected:
  bool Filter(TeenPattiEntity*) override { return true; }
  void Execute(std::vector<TeenPattiEntity*>& entities) override;

 private:
  ecs::Group& _seated;
  std::vector<TeenPattiEntity*> _snapshot;
};
