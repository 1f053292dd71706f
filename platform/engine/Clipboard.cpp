#include "platform/engine/Clipboard.h"

#include <SDL2/SDL.h>

#include "platform/engine/Log.h"

namespace engine {

bool Clipboard::SetText(const std::string& text) {
  if (SDL_SetClipboardText(text.c_str()) != 0) {
    Log::Error("The clipboard did not take the text: {}", SDL_GetError());
    return false;
  }
  return true;
}

std::string Clipboard::Text() {
  char* held = SDL_GetClipboardText();  // "" (never null) when there is none; freed by us either way
  std::string text = held != nullptr ? held : "";
  SDL_free(held);
  return text;
}

}  // namespace engine
