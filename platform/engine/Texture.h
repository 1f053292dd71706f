#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include <SDL2/SDL.h>

namespace engine {

// A picture on the GPU (or in the software renderer), with its pixels kept for derived variants.
class Texture {
 public:
  Texture(SDL_Renderer* renderer, SDL_Surface* surface);  // takes the surface
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // PNG, JPEG, ... bytes; nullptr with `error` filled when the data is not a picture.
  static std::shared_ptr<Texture> FromMemory(SDL_Renderer* renderer, std::span<const std::uint8_t> bytes,
                                             std::string* error = nullptr);
  static std::shared_ptr<Texture> FromFile(SDL_Renderer* renderer, const std::string& path,
                                           std::string* error = nullptr);
  // A white rounded rectangle (radius >= half the short side gives a circle or a pill); tint it.
  static std::shared_ptr<Texture> RoundedRect(SDL_Renderer* renderer, int w, int h, int radius);

  // The chip icon: a gold disc with a notched rim.
  static std::shared_ptr<Texture> Chip(SDL_Renderer* renderer, int size);

  SDL_Texture* Get() const { return texture_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool HasAlpha() const { return hasAlpha_; }
  // The grey-tone variant, made on first use.
  const Texture& Grey() const;
  SDL_Surface* Pixels() const { return surface_; }

 private:
  SDL_Renderer* renderer_;
  SDL_Surface* surface_;
  SDL_Texture* texture_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  bool hasAlpha_ = false;
  mutable std::unique_ptr<Texture> grey_;
};

// A texture, or a part of one.
struct Sprite {
  std::shared_ptr<Texture> texture;
  SDL_Rect source{0, 0, 0, 0};  // empty: the whole texture
  SDL_Rect Source() const {
    if (source.w > 0 && source.h > 0) return source;
    return texture ? SDL_Rect{0, 0, texture->Width(), texture->Height()} : SDL_Rect{0, 0, 0, 0};
  }
  explicit operator bool() const { return static_cast<bool>(texture); }
};

}  // namespace engine
