#pragma once
// The vocabulary every screen is built with: a full-screen canvas, and boxes, texts and buttons placed in
// 1280x720 canvas pixels (x, y = the top-left corner), in the game's colours. Every object gets the
// stable name it is given, so that automation scripts address it by path.
#include <string_view>

#include "platform/engine/Color.h"
#include "platform/engine/TextBlock.h"
#include "platform/engine/fwd.h"

namespace screenkit {

inline constexpr engine::Color kFelt = engine::Color::Rgb(0x0b3d2a);
inline constexpr engine::Color kFeltDark = engine::Color::Rgb(0x06281b);
inline constexpr engine::Color kGold = engine::Color::Rgb(0xf0b000);
inline constexpr engine::Color kCream = engine::Color::Rgb(0xf6efd9);
inline constexpr engine::Color kShade = engine::Color::Rgb(0x000000, 170);

// The root every screen of the scene hangs under: "Canvas", stretched over the whole screen.
engine::Object& Canvas(engine::Engine& engine);
// A child filling its parent.
engine::Object& Stretched(engine::Engine& engine, engine::Object& parent, std::string_view name);
// A child with a fixed rectangle.
engine::Object& Placed(engine::Engine& engine, engine::Object& parent, std::string_view name, float x,
                       float y, float w, float h);
engine::Image& Box(engine::Engine& engine, engine::Object& parent, std::string_view name, float x, float y,
                   float w, float h, engine::Color color, int cornerRadius = 0);
engine::Label& Text(engine::Engine& engine, engine::Object& parent, std::string_view name, float x, float y,
                    float w, float h, std::string_view text, int size = 24, engine::Color color = kCream,
                    engine::HAlign align = engine::HAlign::Center);
engine::Button& TextButton(engine::Engine& engine, engine::Object& parent, std::string_view name, float x,
                           float y, float w, float h, std::string_view caption, engine::Color color = kGold);

}  // namespace screenkit
