/*
 * Walks the recorded draws in order and issues the SDL calls for each; the clip set by one record
 * holds until the next clip or clear record.
 */
#include "bench/support/DrawReplay.h"

namespace bench {

void ReplayDraws(SDL_Renderer* renderer, const std::vector<engine::DrawRecord>& draws) {
  using Kind = engine::DrawRecord::Kind;
  for (const engine::DrawRecord& d : draws) {
    switch (d.kind) {
      case Kind::kClear:
        // A clip left by an earlier record would otherwise still cut the draws after the clear.
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, d.color.r, d.color.g, d.color.b, 255);
        SDL_RenderClear(renderer);
        break;
      case Kind::kFill:
        SDL_SetRenderDrawBlendMode(renderer, d.blend);
        SDL_SetRenderDrawColor(renderer, d.color.r, d.color.g, d.color.b, d.color.a);
        SDL_RenderFillRectF(renderer, &d.target);
        break;
      case Kind::kTexture:
        SDL_SetTextureBlendMode(d.texture, d.blend);
        // Colour and alpha mods stay on the texture, so a texture drawn twice needs them set each
        // time.
        SDL_SetTextureColorMod(d.texture, d.color.r, d.color.g, d.color.b);
        SDL_SetTextureAlphaMod(d.texture, d.color.a);
        SDL_RenderCopyF(renderer, d.texture, d.hasSource ? &d.source : nullptr, &d.target);
        break;
      case Kind::kGeometry:
        if (d.texture) SDL_SetTextureBlendMode(d.texture, d.blend);
        // Without indices, each three vertices in order form a triangle: 6 make two.
        SDL_RenderGeometry(renderer, d.texture, d.vertices.data(), static_cast<int>(d.vertices.size()),
                           nullptr, 0);
        break;
      case Kind::kClip:
        SDL_RenderSetClipRect(renderer, d.clipped ? &d.clip : nullptr);
        break;
    }
  }
  // SDL may batch the calls above; flushing submits them before this returns.
  SDL_RenderFlush(renderer);
}

}  // namespace bench
