#include "platform/engine/WindowSize.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Geometry.h"

namespace engine {

SDL_Rect WindowSize::Fit(const SDL_Rect& usable) {
  const float roomW = static_cast<float>(std::max(usable.w, 1));
  const float roomH = static_cast<float>(std::max(usable.h - kDecoration, 1));
  const float fits = std::min(roomW / kCanvasWidth, roomH / kCanvasHeight);
  // At most the canvas's own size while that fits; on a large display a step below filling it, so the
  // window stays a window.
  float scale = fits < 1 ? fits : std::max(1.0f, std::floor(fits * 0.85f * 4) / 4);
  const int w = std::max(1, static_cast<int>(kCanvasWidth * scale));
  const int h = std::max(1, static_cast<int>(kCanvasHeight * scale));
  return SDL_Rect{usable.x + (usable.w - w) / 2, usable.y + std::max(0, (usable.h - h) / 2), w, h};
}

}  // namespace engine
