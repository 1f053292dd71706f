#pragma once

#include "platform/engine/Backend.h"

namespace engine {

// Renders with SDL's software renderer into a 1280x720 surface; no display needed.
class HeadlessBackend : public Backend {
 public:
  HeadlessBackend();
  ~HeadlessBackend() override;
  SDL_Renderer* Renderer() const override { return renderer_; }
  void Present() override { SDL_RenderFlush(renderer_); }
  bool SavePng(const std::string& path, std::string* error) override;
  Vec2 ToCanvas(int x, int y) const override { return {static_cast<float>(x), static_cast<float>(y)}; }
  bool Headless() const override { return true; }
  SDL_Surface* Surface() const { return surface_; }

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

}  // namespace engine
