/*
 * Turns encoded bytes, image files or per-pixel formulas into ARGB8888 surfaces, each with an SDL
 * texture when there is a renderer. The successful paths end in the constructor, which takes over
 * the surface, converts it and looks for transparency. The surface is kept beside the texture
 * because Grey builds its variant from those pixels.
 */
#include "platform/engine/Texture.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>

namespace engine {

// The given surface is freed even when conversion fails. A null or unconvertible surface leaves a
// texture of size zero without pixels; a null renderer gives pixels only.
Texture::Texture(SDL_Renderer* renderer, SDL_Surface* surface) : renderer_(renderer), surface_(nullptr) {
  if (!surface) return;
  surface_ = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(surface);
  if (!surface_) return;
  width_ = surface_->w;
  height_ = surface_->h;
  // Opaque pictures are copied without blending, which the software renderer does several times faster.
  SDL_LockSurface(surface_);
  // One pixel that is not fully opaque settles the question, so hasAlpha_ ends both loops.
  for (int y = 0; y < height_ && !hasAlpha_; ++y) {
    // Rows lie pitch bytes apart, which can be more than four bytes times the width.
    auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface_->pixels) +
                                                       y * surface_->pitch);
    for (int x = 0; x < width_; ++x) {
      if ((row[x] >> 24) != 0xff) {
        hasAlpha_ = true;
        break;
      }
    }
  }
  SDL_UnlockSurface(surface_);
  if (renderer_) {
    texture_ = SDL_CreateTextureFromSurface(renderer_, surface_);
    if (texture_) SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
  }
}

// SDL frees a renderer's textures along with it, so this object must go before its renderer.
Texture::~Texture() {
  if (texture_) SDL_DestroyTexture(texture_);
  if (surface_) SDL_FreeSurface(surface_);
}

std::shared_ptr<Texture> Texture::FromMemory(SDL_Renderer* renderer, std::span<const std::uint8_t> bytes,
                                             std::string* error) {
  if (bytes.empty()) {
    if (error) *error = "empty picture data";
    return nullptr;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // The 1 makes SDL_image close the stream, on failure too. The stream does not copy the bytes,
  // but they are needed only until decoding ends.
  SDL_Surface* s = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!s) {
    if (error) *error = std::string("not a picture: ") + IMG_GetError();
    return nullptr;
  }
  auto t = std::make_shared<Texture>(renderer, s);
  // The constructor cannot return an error, so missing pixels are the sign of a failed conversion.
  if (!t->Pixels()) {
    if (error) *error = "picture could not be converted";
    return nullptr;
  }
  return t;
}

std::shared_ptr<Texture> Texture::FromFile(SDL_Renderer* renderer, const std::string& path,
                                           std::string* error) {
  SDL_Surface* s = IMG_Load(path.c_str());
  if (!s) {
    if (error) *error = "cannot load " + path + ": " + IMG_GetError();
    return nullptr;
  }
  return std::make_shared<Texture>(renderer, s);
}

std::shared_ptr<Texture> Texture::RoundedRect(SDL_Renderer* renderer, int w, int h, int radius) {
  w = std::max(w, 1);
  h = std::max(h, 1);
  // Half the short side is the most a corner can take: 100 by 40 with radius 30 gives 20. It also
  // keeps the lower bounds of the clamps below from passing the upper ones.
  float r = static_cast<float>(std::min(radius, std::min(w, h) / 2));
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  SDL_LockSurface(s);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < w; ++x) {
      // Distance from the nearest corner centre gives an anti-aliased edge one pixel wide.
      float cx = std::clamp(x + 0.5f, r, w - r);
      float cy = std::clamp(y + 0.5f, r, h - r);
      float dx = x + 0.5f - cx;
      float dy = y + 0.5f - cy;
      float d = std::sqrt(dx * dx + dy * dy);
      // Inside the straight parts d is 0. With r = 8, d = 7.5 gives full cover, 8 gives a half and
      // 8.5 gives none.
      float cover = std::clamp(r - d + 0.5f, 0.0f, 1.0f);
      // Without a radius d is 0 everywhere and the formula would give half cover, so square
      // corners are forced opaque.
      if (r <= 0) cover = 1;
      auto a = static_cast<std::uint32_t>(cover * 255 + 0.5f);
      row[x] = (a << 24) | 0x00ffffffu;
    }
  }
  SDL_UnlockSurface(s);
  return std::make_shared<Texture>(renderer, s);
}

std::shared_ptr<Texture> Texture::Chip(SDL_Renderer* renderer, int size) {
  size = std::max(size, 8);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  SDL_LockSurface(s);
  float r = size / 2.0f;
  for (int y = 0; y < size; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < size; ++x) {
      float dx = x + 0.5f - r, dy = y + 0.5f - r;
      float d = std::sqrt(dx * dx + dy * dy);
      // There is no half-pixel shift here: cover falls from 1 at r - 1 to 0 at r, so the soft edge
      // stays inside the bitmap.
      float cover = std::clamp(r - d, 0.0f, 1.0f);
      std::uint32_t rgb = 0xf0b000;
      if (d > 0.74f * r) {
        // Scales the angle to -8..8, then shifts it to 8..24 without changing parity. Each unit is
        // a sixteenth of the turn, and even ones are light.
        float a = std::atan2(dy, dx) * 8 / 3.14159265f;  // eight notches around the rim
        rgb = (static_cast<int>(std::floor(a + 16)) % 2 == 0) ? 0xfff4d0 : 0xb07800;
      } else if (d > 0.6f * r) {
        rgb = 0xffd34d;
      }
      auto alpha = static_cast<std::uint32_t>(cover * 255 + 0.5f);
      row[x] = (alpha << 24) | rgb;
    }
  }
  SDL_UnlockSurface(s);
  return std::make_shared<Texture>(renderer, s);
}

const Texture& Texture::Grey() const {
  if (!grey_) {
    // Works on a copy, as surface_ must keep its colours. Without pixels an empty texture is
    // cached instead, so the returned reference is still valid.
    SDL_Surface* copy = surface_ ? SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (copy) {
      SDL_LockSurface(copy);
      for (int y = 0; y < copy->h; ++y) {
        auto* row =
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(copy->pixels) + y * copy->pitch);
        for (int x = 0; x < copy->w; ++x) {
          std::uint32_t p = row[x];
          std::uint32_t r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
          // The weights add up to 256, so the shift keeps white at 255; pure red becomes 76.
          std::uint32_t l = (r * 77 + g * 150 + b * 29) >> 8;  // Rec. 601 luma
          row[x] = (p & 0xff000000u) | (l << 16) | (l << 8) | l;
        }
      }
      SDL_UnlockSurface(copy);
    }
    grey_ = std::make_unique<Texture>(renderer_, copy);
  }
  return *grey_;
}

}  // namespace engine
