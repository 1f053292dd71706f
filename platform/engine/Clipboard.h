#pragma once

#include <string>

namespace engine {

// The desktop's clipboard (SDL's). Without a window (headless) SDL keeps the text itself, so a scripted run
// or a test reads back what was copied.
class Clipboard {
 public:
  // False, with the reason logged, when the text could not be placed.
  static bool SetText(const std::string& text);
  // What the clipboard holds now; empty when it holds no text.
  static std::string Text();
};

}  // namespace engine
