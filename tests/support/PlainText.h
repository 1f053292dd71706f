#pragma once
// A localised text without the "<font=NAME>" switches the language list puts before it, for comparing
// what a label shows with the words expected.
#include <string>
#include <string_view>

namespace testsupport {

inline std::string WithoutFontTags(std::string_view text) {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    if (text.compare(at, 6, "<font=") == 0) {
      const std::size_t close = text.find('>', at);
      if (close != std::string_view::npos) {
        at = close + 1;
        continue;
      }
    }
    out += text[at++];
  }
  return out;
}

}  // namespace testsupport
