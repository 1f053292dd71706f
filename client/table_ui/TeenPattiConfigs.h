#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Texture.h"

namespace engine {
class Object;
}

// The table's configuration: the object copied for each card in flight and the picture of a card's back.
class TeenPattiConfigs final : public engine::Component {
 public:
  engine::Object* Card = nullptr;  // inactive template; its copies fly from the spawn point to the seats
  engine::Sprite backCard;
  std::vector<engine::Object*> idleCards;         // copies of `Card` that have landed, for the next deals
  engine::Object* bootAmountPopup = nullptr;      // inactive template of an amount flying to or from the pot
  std::vector<engine::Object*> idleAmountPopups;  // copies whose flight is over, for the next flights
};
