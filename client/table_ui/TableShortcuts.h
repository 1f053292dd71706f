#pragma once
#include <utility>
#include <vector>

#include <SDL2/SDL_keycode.h>

#include "platform/engine/Component.h"

namespace engine {
class Button;
}

// Desktop keys beside the taps: a key presses its control as a tap would, only while that control is
// on screen and takes taps (so a key never does what the panel would not let a tap do).
class TableShortcuts final : public engine::Component {
 public:
  void Bind(SDL_Keycode key, engine::Button* button) { keys_.emplace_back(key, button); }

 protected:
  void Update() override;

 private:
  std::vector<std::pair<SDL_Keycode, engine::Button*>> keys_;
};
