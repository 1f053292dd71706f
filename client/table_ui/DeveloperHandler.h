#pragma once
#include "platform/engine/Component.h"

namespace engine {
class Button;
class Object;
}  // namespace engine
class PlayerViewHolder;

// Development builds only: a press shows this seat's cards face up for five seconds, if the client
// holds them. Nothing is sent to the server.
class DeveloperHandler final : public engine::Component {
 public:
  static constexpr int kRevealSeconds = 5;
  static bool IsDevelopmentBuild();

  engine::Button* button = nullptr;
  PlayerViewHolder* playerViewHolder = nullptr;
  engine::Object* userBalance = nullptr;
  engine::Object* userName = nullptr;

  void OnClick();

 protected:
  void Start() override;
};
