/*
 * Sets up an offscreen SDL target whose drawn pixels stay in a plain memory surface, from which
 * the PNG is saved.
 */
#include "platform/engine/HeadlessBackend.h"

#include <stdexcept>

namespace engine {

HeadlessBackend::HeadlessBackend() {
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(kCanvasWidth),
                                            static_cast<int>(kCanvasHeight), 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface_) throw std::runtime_error(std::string("cannot create the frame surface: ") + SDL_GetError());
  // The software renderer draws straight into this surface's pixels, so the surface has to exist
  // first and outlive it.
  renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!renderer_)
    throw std::runtime_error(std::string("cannot create the software renderer: ") + SDL_GetError());
}

// The renderer goes before the surface it still refers to.
HeadlessBackend::~HeadlessBackend() {
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

bool HeadlessBackend::SavePng(const std::string& path, std::string* error) {
  return SaveSurfacePng(surface_, path, error);
}

std::unique_ptr<Backend> Backend::CreateHeadless() {
  return std::make_unique<HeadlessBackend>();
}

}  // namespace engine
