#pragma once
#include <cstdint>

#include "client/lobby/Contests.h"
#include "client/services/language/ILocalisedView.h"
#include "platform/engine/Component.h"

namespace engine {
class AnimationPlayer;
class Button;
class Label;
}  // namespace engine

// One card of the contest carousel: the title, the bottom line (running, upcoming with its start time,
// finished) and the click that enters the contest. Its size and fade along the carousel come from the
// "GameItem" animation sampled at the card's place.
class GameCell final : public engine::Component, public ILocalisedView {
 public:
  GameCell();

  engine::AnimationPlayer* thumbAnimator = nullptr;
  engine::Label* txtTitle = nullptr;
  engine::Label* txtBottomLine = nullptr;
  engine::Button* button = nullptr;
  engine::Object* statusBand = nullptr;  // the coloured band behind the bottom line

  void UpdateContent(const Contests& c);
  void UpdatePosition(float position);
  void Relabel() override;
  const Contests& Content() const { return contest_; }

 private:
  std::int32_t gameItemHash_;
  Contests contest_;
};
