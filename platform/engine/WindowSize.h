#pragma once

#include <SDL2/SDL.h>

namespace engine {

// Where a new window goes on a display: the canvas's shape, as large as fits the display's usable area
// (without panels and docks, leaving room for the title bar), shrunk when the canvas does not fit at its
// own size and grown by quarter steps on large displays; centred in that area.
class WindowSize {
 public:
  // Room kept above the window for the window manager's title bar.
  static constexpr int kDecoration = 40;
  static SDL_Rect Fit(const SDL_Rect& usable);
};

}  // namespace engine
