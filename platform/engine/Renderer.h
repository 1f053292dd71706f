#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <SDL2/SDL.h>

#include "platform/engine/Color.h"
#include "platform/engine/DrawRecord.h"
#include "platform/engine/Geometry.h"

namespace engine {

class Texture;

// Drawing on the 1280x720 canvas. Thin over SDL_Renderer: it keeps a clip stack, picks the cheaper
// blend mode for opaque draws and counts draw calls for the benchmarks.
class Renderer {
 public:
  explicit Renderer(SDL_Renderer* renderer);

  SDL_Renderer* Get() const { return renderer_; }
  void Clear(Color c);
  void FillRect(const Rect& r, Color c);
  // Draws `src` of `texture` into `dst` tinted by `tint` (its alpha multiplies `alpha`).
  void DrawTexture(const Texture& texture, const SDL_Rect& src, const Rect& dst, Color tint, float alpha);
  void DrawTexture(SDL_Texture* texture, bool hasAlpha, const SDL_Rect* src, const Rect& dst, Color tint,
                   float alpha);
  // Triangles with texture coordinates; used for radial fills.
  void DrawGeometry(SDL_Texture* texture, const SDL_Vertex* vertices, int count);

  void PushClip(const Rect& r);
  void PopClip();
  const Rect& CurrentClip() const { return clips_.back(); }
  bool Visible(const Rect& r) const;

  // Output pixels per canvas pixel (1 headless; more in a large window).
  float GlyphScale() const { return glyphScale_; }
  void SetGlyphScale(float s) { glyphScale_ = s > 0.25f ? s : 0.25f; }

  std::uint64_t DrawCalls() const { return drawCalls_; }
  void ResetCounters() { drawCalls_ = 0; }
  // Appends every SDL call made from now on to `into` (null stops); for the benchmarks' baselines.
  void Record(std::vector<DrawRecord>* into) { record_ = into; }

 private:
  void ApplyClip();
  void RecordClip(const SDL_Rect* clip);
  SDL_Renderer* renderer_;
  std::vector<Rect> clips_;
  std::uint64_t drawCalls_ = 0;
  std::vector<DrawRecord>* record_ = nullptr;
  float glyphScale_ = 1;
};

}  // namespace engine
