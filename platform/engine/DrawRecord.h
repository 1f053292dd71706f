#pragma once

#include <vector>

#include <SDL2/SDL.h>

namespace engine {

// One SDL call the renderer made, with the state it set for it: enough to make the same call again
// without the engine (what the render benchmarks' baselines do).
struct DrawRecord {
  enum class Kind { kClear, kFill, kTexture, kGeometry, kClip };
  Kind kind = Kind::kFill;
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  SDL_Color color{0, 0, 0, 255};  // the draw colour, or the texture's colour and alpha modulation
  SDL_Texture* texture = nullptr;
  bool hasSource = false;
  SDL_Rect source{};
  SDL_FRect target{};
  bool clipped = false;  // kClip: false clears the clip
  SDL_Rect clip{};
  std::vector<SDL_Vertex> vertices;  // kGeometry
};

}  // namespace engine
