/*
 * Turns text into a Color, trying the exact lower-case names first and then '#' followed by 3, 4,
 * 6 or 8 hex digits. Anything else gives nullopt, so a caller can tell bad text from black.
 */
#include "platform/engine/Color.h"

#include <array>
#include <utility>

namespace engine {
namespace {
// Accepts both letter cases; -1 marks a character that is no hex digit, and Parse then rejects the
// whole text.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::optional<Color> Color::Parse(std::string_view text) {
  static constexpr std::array<std::pair<std::string_view, Color>, 8> kNamed{{{"red", Rgb(0xff0000)},
                                                                             {"green", Rgb(0x00ff00)},
                                                                             {"blue", Rgb(0x0000ff)},
                                                                             {"white", Rgb(0xffffff)},
                                                                             {"black", Rgb(0x000000)},
                                                                             {"yellow", Rgb(0xffff00)},
                                                                             {"orange", Rgb(0xffa500)},
                                                                             {"grey", Rgb(0x808080)}}};
  for (const auto& [name, color] : kNamed) {
    if (text == name) return color;
  }
  if (text.empty() || text[0] != '#') return std::nullopt;
  // The short forms "#rgb" and "#rgba": each digit stands for itself twice ("#ccc" is "#cccccc").
  if (text.size() == 4 || text.size() == 5) {
    // Alpha starts at 255, so a form without alpha digits is opaque.
    std::uint8_t parts[4] = {0, 0, 0, 255};
    for (std::size_t i = 1; i < text.size(); ++i) {
      int d = HexDigit(text[i]);
      if (d < 0) return std::nullopt;
      // Times 17 is d * 16 + d, the doubled digit: 'c' is 12 and gives 204, which is 0xcc.
      parts[i - 1] = static_cast<std::uint8_t>(d * 17);
    }
    return Color{parts[0], parts[1], parts[2], parts[3]};
  }
  if (text.size() != 7 && text.size() != 9) return std::nullopt;
  std::uint8_t parts[4] = {0, 0, 0, 255};
  // Steps over digit pairs after the '#': in "#ff8000" i = 2 reads "80" and stores 128 in
  // parts[1]. The length check above keeps i + 2 in range.
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    int hi = HexDigit(text[i + 1]);
    int lo = HexDigit(text[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    parts[i / 2] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  return Color{parts[0], parts[1], parts[2], parts[3]};
}

}  // namespace engine
