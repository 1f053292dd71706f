#pragma once
#include "platform/ecs/Systems.h"

class Contexts;

// The login pipeline's first member: reports the login screen to analytics when it is made.
class InitializeLoginConnectionSystem final : public ecs::IInitializeSystem {
 public:
  explicit InitializeLoginConnectionSystem(Contexts& contexts);
  void Initialize() override;

 private:
  [[maybe_unused]] Contexts& _contexts;
};
