#pragma once
#include <vector>

#include "client/ecs/TeenPattiContext.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

class Contexts;

// Deals the hand: three passes of face-down cards flying from the spawn point to every seated player in
// the hand, seats in their scene order. Faces are shown only when the server reveals them.
class StartDistributeCardManager final : public engine::Component,
                                         public IAnyDistributeCardListener,
                                         public IAnyGameOverListener {
 public:
  static constexpr float kLeadIn = 0.5f;
  static constexpr float kPassSeconds = 0.5f;

  void OnAnyDistributeCard(TeenPattiEntity* entity) override;
  void OnAnyGameOver(TeenPattiEntity* entity) override;

 protected:
  void Awake() override;

 private:
  engine::Routine Deal();

  Contexts* contexts = nullptr;
  ecs::Group* playersGroup = nullptr;
};
