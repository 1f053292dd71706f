#pragma once
#include "platform/ecs/Systems.h"

class Contexts;

// The login pipeline's advert start: the controller initialises the SDK and loads both adverts.
class InitializeAdsSystem final : public ecs::IInitializeSystem {
 public:
  explicit InitializeAdsSystem(Contexts& contexts) : _contexts(contexts) {}
  void Initialize() override;

 private:
  Contexts& _contexts;
};
