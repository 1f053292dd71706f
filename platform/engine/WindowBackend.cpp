#include "platform/engine/WindowBackend.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/engine/Log.h"
#include "platform/engine/WindowSize.h"

namespace engine {

WindowBackend::WindowBackend(const std::string& title) {
  // On the primary display, fitted to what its panels leave free; the canvas is letterboxed inside.
  SDL_Rect usable{0, 0, static_cast<int>(kCanvasWidth),
                  static_cast<int>(kCanvasHeight) + WindowSize::kDecoration};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
  const SDL_Rect place = WindowSize::Fit(usable);
  window_ = SDL_CreateWindow(title.c_str(), place.x, place.y, place.w, place.h,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) throw std::runtime_error(std::string("cannot create a renderer: ") + SDL_GetError());
  SDL_RenderSetLogicalSize(renderer_, static_cast<int>(kCanvasWidth), static_cast<int>(kCanvasHeight));
  lastFrame_ = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(kCanvasWidth),
                                              static_cast<int>(kCanvasHeight), 32, SDL_PIXELFORMAT_ARGB8888);
}

WindowBackend::~WindowBackend() {
  if (lastFrame_) SDL_FreeSurface(lastFrame_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

bool WindowBackend::ToggleFullscreen() {
  const bool full = !Fullscreen();
  if (SDL_SetWindowFullscreen(window_, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warning("cannot {} fullscreen: {}", full ? "enter" : "leave", SDL_GetError());
  }
  return Fullscreen();
}

bool WindowBackend::Fullscreen() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

SDL_Rect WindowBackend::WindowArea() const {
  SDL_Rect r{};
  SDL_GetWindowPosition(window_, &r.x, &r.y);
  SDL_GetWindowSize(window_, &r.w, &r.h);
  return r;
}

void WindowBackend::Present() {
  SDL_RenderPresent(renderer_);
}

bool WindowBackend::SavePng(const std::string& path, std::string* error) {
  // Read back the canvas-sized output; at a scaled window size this is the scaled frame's top-left part,
  // so read the whole output and shrink it to the canvas.
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  SDL_Surface* full = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!full) {
    if (error) *error = SDL_GetError();
    return false;
  }
  SDL_RenderSetLogicalSize(renderer_, 0, 0);
  int rc = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, full->pixels, full->pitch);
  SDL_RenderSetLogicalSize(renderer_, static_cast<int>(kCanvasWidth), static_cast<int>(kCanvasHeight));
  if (rc != 0) {
    SDL_FreeSurface(full);
    if (error) *error = SDL_GetError();
    return false;
  }
  SDL_BlitScaled(full, nullptr, lastFrame_, nullptr);
  SDL_FreeSurface(full);
  return SaveSurfacePng(lastFrame_, path, error);
}

float WindowBackend::OutputScale() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  float s = std::min(w / kCanvasWidth, h / kCanvasHeight);
  // Round to a quarter so that a window being dragged larger does not re-render text every frame.
  return std::max(0.25f, std::round(s * 4) / 4);
}

Vec2 WindowBackend::NormalizedToCanvas(float x, float y) const {
  // Through window pixels, so the letterbox bars around the scaled canvas are accounted for.
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return ToCanvas(static_cast<int>(x * w), static_cast<int>(y * h));
}

Vec2 WindowBackend::ToCanvas(int x, int y) const {
  float lx = 0, ly = 0;
  SDL_RenderWindowToLogical(renderer_, x, y, &lx, &ly);
  return {lx, ly};
}

std::unique_ptr<Backend> Backend::CreateWindow(const std::string& title) {
  return std::make_unique<WindowBackend>(title);
}

}  // namespace engine
