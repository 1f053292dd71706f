#pragma once
#include "platform/engine/Component.h"

namespace engine {
class Image;
class Label;
}  // namespace engine

// One day of the daily bonus schedule.
class DailyBonusItemView final : public engine::Component {
 public:
  engine::Label* txtDay = nullptr;
  engine::Label* txtPrice = nullptr;
  engine::Image* imgBackground = nullptr;
  engine::Image* imgChips = nullptr;
};
