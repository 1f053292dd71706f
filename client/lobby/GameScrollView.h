#pragma once
#include <functional>
#include <vector>

#include "client/lobby/Contests.h"
#include "platform/engine/Component.h"

namespace engine {
class Carousel;
}
class GameCell;

// The contest carousel: keeps the list of contests and lets the carousel control draw them in a few
// reused cells made from `cellTemplate`.
class GameScrollView final : public engine::Component {
 public:
  engine::Carousel* carousel = nullptr;
  std::function<GameCell&(engine::Object& parent)> cellTemplate;

  void UpdateData(std::vector<Contests> list);
  const std::vector<Contests>& Items() const { return items_; }

 protected:
  void Start() override;

 private:
  std::vector<Contests> items_;
};
