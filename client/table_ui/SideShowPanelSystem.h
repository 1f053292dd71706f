#pragma once
#include <vector>

#include "client/ecs/TeenPattiContext.h"
#include "platform/ecs/ReactiveSystem.h"

class Contexts;

// Shows the side-show request panel while the local player has to answer one.
class SideShowPanelSystem final : public ecs::ReactiveSystem<TeenPattiEntity> {
 public:
  explicit SideShowPanelSystem(Contexts& contexts);

 protected:
  bool Filter(TeenPattiEntity*) override { return true; }
  void Execute(std::vector<TeenPattiEntity*>& entities) override;

 private:
  Contexts& _contexts;
  std::vector<TeenPattiEntity*> _snapshot;
};
