#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

struct Color {
  std::uint8_t r = 255;
  std::uint8_t g = 255;
  std::uint8_t b = 255;
  std::uint8_t a = 255;

  static constexpr Color Rgb(std::uint32_t rgb, std::uint8_t alpha = 255) {
    return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
            static_cast<std::uint8_t>(rgb), alpha};
  }
  // "#rrggbb", "#rrggbbaa" or one of a few names ("red", "green", "white", ...); none when malformed.
  static std::optional<Color> Parse(std::string_view text);
  Color WithAlpha(std::uint8_t alpha) const { return {r, g, b, alpha}; }
  friend bool operator==(Color x, Color y) = default;
};

inline constexpr Color kWhite{255, 255, 255, 255};
inline constexpr Color kBlack{0, 0, 0, 255};

}  // namespace engine
