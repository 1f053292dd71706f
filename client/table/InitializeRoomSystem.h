#pragma once
#include "platform/ecs/Systems.h"

class Contexts;

// Makes the room entity with its starting values when the table pipeline initialises, so that it exists
// before any room variable is applied and before the first frame's systems read it.
class InitializeRoomSystem final : public ecs::IInitializeSystem {
 public:
  explicit InitializeRoomSystem(Contexts& contexts) : _contexts(contexts) {}
  void Initialize() override;

 private:
  Contexts& _contexts;
};
