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

// The same with a text from the language list: `key` in the chosen language (`defaultValue` when the
// list lacks it), kept by a LanguageText on the label. Every fixed text a player reads is made this way.
engine::Label& LocalText(engine::Engine& engine, engine::Object& parent, std::string_view name, float x,
                         float y, float w, float h, std::string_view key, std::string_view defaultValue,
                         int size = 24, engine::Color color = kCream,
                         engine::HAlign align = engine::HAlign::Center);
engine::Button& LocalButton(engine::Engine& engine, engine::Object& parent, std::string_view name, float x,
                            float y, float w, float h, std::string_view key, std::string_view defaultValue,
                            engine::Color color = kGold);
// Wraps `label`'s text and makes it smaller (from `size` down to `minSize`, in steps of 2) until all of it
// fits the label's box; false when it is still too tall at `minSize`.
bool ShrinkToFit(engine::Label& label, int size, int minSize);
// Puts a LanguageText on `label` and shows its text now (a label inside a hidden dialog is right before
// it is first shown).
void Localise(engine::Label& label, std::string_view key, std::string_view defaultValue);

}  // namespace screenkit
