#pragma once

#include <memory>
#include <string>

#include <SDL2/SDL.h>

#include "platform/engine/Geometry.h"

namespace engine {

// Where frames go: a window on the desktop, or a surface in memory. Both draw through SDL_Renderer on a
// 1280x720 logical canvas, so everything above this interface is the same on both.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual SDL_Renderer* Renderer() const = 0;
  virtual void Present() = 0;
  // The last presented frame as a PNG file; false with `error` when it cannot be written.
  virtual bool SavePng(const std::string& path, std::string* error) = 0;
  // Converts window pixels to canvas pixels (the window may be scaled).
  virtual Vec2 ToCanvas(int x, int y) const = 0;
  // Touch positions come normalised to the window (0..1).
  virtual Vec2 NormalizedToCanvas(float x, float y) const { return {x * kCanvasWidth, y * kCanvasHeight}; }
  virtual bool Headless() const = 0;
  // Output pixels per canvas pixel.
  virtual float OutputScale() const { return 1; }
  // Between a window and the whole screen; returns whether it is now fullscreen (never, without a window).
  virtual bool ToggleFullscreen() { return false; }
  virtual bool Fullscreen() const { return false; }
  // Where the window is on the desktop, in screen coordinates; the canvas itself without a window.
  virtual SDL_Rect WindowArea() const {
    return SDL_Rect{0, 0, static_cast<int>(kCanvasWidth), static_cast<int>(kCanvasHeight)};
  }

  // SDL's dummy video and audio drivers with the software renderer drawing into a surface.
  static std::unique_ptr<Backend> CreateHeadless();
  // A resizable window; throws std::runtime_error with SDL's reason when there is no display.
  static std::unique_ptr<Backend> CreateWindow(const std::string& title);
};

// Writes the RGB of a surface to a PNG; shared by both backends.
bool SaveSurfacePng(SDL_Surface* surface, const std::string& path, std::string* error);

}  // namespace engine
