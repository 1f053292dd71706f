#pragma once
// The table's pictures, drawn by code into textures: the 52 card faces and the back, the stand-in player
// picture, the dealers and the winner's crown, and the round cut of a downloaded picture.
#include <memory>

#include <SDL2/SDL.h>

#include "client/table/Card.h"

namespace engine {
class FontLibrary;
class Texture;
}  // namespace engine

class PicturePainter {
 public:
  static constexpr int kCardWidth = 64;
  static constexpr int kCardHeight = 90;
  static constexpr int kDealerCount = 3;

  static std::shared_ptr<engine::Texture> CardFace(SDL_Renderer* renderer, engine::FontLibrary& fonts,
                                                   CardSuitEnum suit, CardRankEnum rank);
  static std::shared_ptr<engine::Texture> CardBack(SDL_Renderer* renderer);
  // A head and shoulders on a round ground: the picture of a player whose own has not (or cannot) come.
  static std::shared_ptr<engine::Texture> Avatar(SDL_Renderer* renderer, int size);
  static std::shared_ptr<engine::Texture> Dealer(SDL_Renderer* renderer, int size, int look);
  static std::shared_ptr<engine::Texture> Crown(SDL_Renderer* renderer, int width, int height);
  // The room and the oval table with its rail, opaque and drawn once: one copy a frame instead of four
  // large blended shapes.
  static std::shared_ptr<engine::Texture> TableTop(SDL_Renderer* renderer, int width, int height);
  // The picture cut to the circle inscribed in it, for the seats' round frames.
  static std::shared_ptr<engine::Texture> Round(SDL_Renderer* renderer, const engine::Texture& picture);
};
