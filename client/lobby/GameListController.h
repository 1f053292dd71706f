#pragma once
#include "client/ecs/NetworkContext.h"
#include "platform/engine/Component.h"

class GameScrollView;

// Fills the contest carousel from each "contests" answer, ordered by the contests' schedule order.
class GameListController final : public engine::Component, public IAnyObjectVarListener {
 public:
  GameScrollView* scrollView = nullptr;

  void OnAnyObjectVar(NetworkEntity* entity, const std::string& key, const ParamObjectPtr& value) override;

 protected:
  void Start() override;
};
