#pragma once

#include "platform/engine/Backend.h"

namespace engine {

// A desktop window, sized to fit the display (WindowSize); the 1280x720 canvas is scaled to the window
// with letterboxing. F11 switches between the window and the whole screen.
class WindowBackend : public Backend {
 public:
  explicit WindowBackend(const std::string& title);
  ~WindowBackend() override;
  SDL_Renderer* Renderer() const override { return renderer_; }
  void Present() override;
  bool SavePng(const std::string& path, std::string* error) override;
  Vec2 ToCanvas(int x, int y) const override;
  Vec2 NormalizedToCanvas(float x, float y) const override;
  bool Headless() const override { return false; }
  float OutputScale() const override;
  bool ToggleFullscreen() override;
  bool Fullscreen() const override;
  SDL_Rect WindowArea() const override;

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* lastFrame_ = nullptr;
};

}  // namespace engine
