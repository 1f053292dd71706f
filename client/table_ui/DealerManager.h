#pragma once
#include <vector>

#include "client/ecs/TeenPattiContext.h"
#include "platform/engine/Component.h"
#include "platform/engine/Texture.h"

namespace engine {
class Image;
}

// The dealer's picture at the head of the table, chosen by the room's "dealerImageNumber".
class DealerManager final : public engine::Component, public IAnyDealerImageListener {
 public:
  engine::Image* dealerImage = nullptr;
  std::vector<engine::Sprite> dealerSprites;

  void OnAnyDealerImage(TeenPattiEntity* entity, int value) override;

 protected:
  void Awake() override;
};
