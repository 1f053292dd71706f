#include "platform/engine/Backend.h"

#include <SDL2/SDL_image.h>

namespace engine {

bool SaveSurfacePng(SDL_Surface* surface, const std::string& path, std::string* error) {
  if (!surface) {
    if (error) *error = "no frame to save";
    return false;
  }
  // Screenshots are compared by RGB; write them opaque so viewers do not show the canvas alpha.
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB24, 0);
  if (!rgb) {
    if (error) *error = SDL_GetError();
    return false;
  }
  int rc = IMG_SavePNG(rgb, path.c_str());
  SDL_FreeSurface(rgb);
  if (rc != 0) {
    if (error) *error = std::string("cannot write ") + path + ": " + IMG_GetError();
    return false;
  }
  return true;
}

}  // namespace engine
