/*
 * Issues SDL draws in canvas coordinates. Fills and textures are first tested against the top of
 * the clip stack, then set the SDL state they need, draw, and count the call. While a recording
 * list is set, clears, draws and clip changes are also appended to it with the values handed to
 * SDL. PushClip and PopClip must be paired around the content they limit.
 */
#include "platform/engine/Renderer.h"

#include <cmath>

#include "platform/engine/Texture.h"

namespace engine {
namespace {
SDL_FRect ToF(const Rect& r) {
  return {r.x, r.y, r.w, r.h};
}
std::uint8_t Mul(std::uint8_t a, float alpha) {
  float v = static_cast<float>(a) * alpha;
  // Rounds to the nearest step and clamps: 255 at alpha 0.5 is 127.5 and becomes 128.
  return static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v + 0.5f));
}
}  // namespace

Renderer::Renderer(SDL_Renderer* renderer) : renderer_(renderer) {
  clips_.reserve(16);
  // The bottom entry is the whole canvas and stays for good, so `clips_.back()` is valid at all
  // times.
  clips_.push_back({0, 0, kCanvasWidth, kCanvasHeight});
}

void Renderer::Clear(Color c) {
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
  SDL_RenderClear(renderer_);
  // Drops clips left over from earlier drawing, so the new frame starts unclipped.
  clips_.resize(1);
  if (record_) {
    DrawRecord d;
    d.kind = DrawRecord::Kind::kClear;
    d.color = {c.r, c.g, c.b, 255};
    record_->push_back(std::move(d));
  }
}

bool Renderer::Visible(const Rect& r) const {
  const Rect& c = clips_.back();
  // The comparisons are strict: a rectangle that merely touches the clip's edge, such as one
  // starting at x 1280 on the bare canvas, is not drawn.
  return r.w > 0 && r.h > 0 && r.x < c.x + c.w && r.y < c.y + c.h && r.x + r.w > c.x && r.y + r.h > c.y;
}

void Renderer::FillRect(const Rect& r, Color c) {
  if (c.a == 0 || !Visible(r)) return;
  // Blending is skipped only for full alpha, where the result would be the same.
  SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  SDL_FRect f = ToF(r);
  SDL_RenderFillRectF(renderer_, &f);
  ++drawCalls_;
  if (record_) {
    DrawRecord d;
    d.kind = DrawRecord::Kind::kFill;
    d.blend = c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    d.color = {c.r, c.g, c.b, c.a};
    d.target = f;
    record_->push_back(std::move(d));
  }
}

void Renderer::DrawTexture(const Texture& texture, const SDL_Rect& src, const Rect& dst, Color tint,
                           float alpha) {
  DrawTexture(texture.Get(), texture.HasAlpha(), &src, dst, tint, alpha);
}

void Renderer::DrawTexture(SDL_Texture* texture, bool hasAlpha, const SDL_Rect* src, const Rect& dst,
                           Color tint, float alpha) {
  if (!texture || !Visible(dst)) return;
  std::uint8_t a = Mul(tint.a, alpha);
  // Tests the rounded product, so a tint alpha of 255 at 0.001 also ends here and costs no draw
  // call.
  if (a == 0) return;
  // Full alpha is not enough: a texture with transparent pixels of its own still needs blending.
  const SDL_BlendMode blend = (a == 255 && !hasAlpha) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  // Blend mode, colour and alpha are stored on the texture itself, so they are set for each draw;
  // otherwise the tint of the last user would carry over.
  SDL_SetTextureBlendMode(texture, blend);
  SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
  SDL_SetTextureAlphaMod(texture, a);
  SDL_FRect f = ToF(dst);
  SDL_RenderCopyF(renderer_, texture, src, &f);
  ++drawCalls_;
  if (record_) {
    DrawRecord d;
    d.kind = DrawRecord::Kind::kTexture;
    d.blend = blend;
    d.color = {tint.r, tint.g, tint.b, a};
    d.texture = texture;
    d.hasSource = src != nullptr;
    if (src) d.source = *src;
    d.target = f;
    record_->push_back(std::move(d));
  }
}

void Renderer::DrawGeometry(SDL_Texture* texture, const SDL_Vertex* vertices, int count) {
  if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  // Without an index list, each three vertices in a row form one triangle. No visibility test is
  // made here, and colours come from the vertices.
  SDL_RenderGeometry(renderer_, texture, vertices, count, nullptr, 0);
  ++drawCalls_;
  if (record_) {
    DrawRecord d;
    d.kind = DrawRecord::Kind::kGeometry;
    d.blend = SDL_BLENDMODE_BLEND;
    d.texture = texture;
    // The vertices are copied, so the caller may reuse its array; the texture is kept only as a
    // pointer.
    d.vertices.assign(vertices, vertices + count);
    record_->push_back(std::move(d));
  }
}

void Renderer::PushClip(const Rect& r) {
  // Intersecting with the current clip means a nested area can narrow the drawing region but not
  // widen it.
  clips_.push_back(clips_.back().Intersect(r));
  ApplyClip();
}

void Renderer::PopClip() {
  // A surplus pop leaves the canvas entry in place.
  if (clips_.size() > 1) clips_.pop_back();
  ApplyClip();
}

void Renderer::ApplyClip() {
  const Rect& c = clips_.back();
  if (clips_.size() == 1) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (record_) RecordClip(nullptr);
    return;
  }
  SDL_Rect r{static_cast<int>(std::floor(c.x)), static_cast<int>(std::floor(c.y)),
             static_cast<int>(std::ceil(c.w)), static_cast<int>(std::ceil(c.h))};
  // Areas that do not overlap become an empty rectangle, which hides everything. Passing null
  // instead would switch clipping off.
  if (r.w <= 0 || r.h <= 0) r = {0, 0, 0, 0};
  SDL_RenderSetClipRect(renderer_, &r);
  if (record_) RecordClip(&r);
}

// Callers check `record_` first. A null clip is recorded as unclipped.
void Renderer::RecordClip(const SDL_Rect* clip) {
  DrawRecord d;
  d.kind = DrawRecord::Kind::kClip;
  d.clipped = clip != nullptr;
  if (clip) d.clip = *clip;
  record_->push_back(std::move(d));
}

}  // namespace engine
