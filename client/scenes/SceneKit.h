#pragma once
// Building blocks for the scene builders: every scene has a full-screen canvas, a controller object,
// a music and an effect player, a toast and a loading overlay; screens are made of boxes, texts and
// buttons placed in 1280x720 canvas pixels (x, y = the top-left corner). Every object gets a stable
// name, so that automation scripts address it by path ("Canvas/Toast/Message").
#include <string_view>

#include "client/services/SoundType.h"
#include "platform/engine/Color.h"
#include "platform/engine/TextBlock.h"
#include "platform/engine/fwd.h"

struct Sounds;

namespace scenekit {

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

struct ScenePlayers {
  engine::AudioSource* music = nullptr;
  engine::AudioSource* effects = nullptr;
};
// "MusicPlayer" (looping, with the scene's tune) and "EffectPlayer" under the canvas.
ScenePlayers AudioPlayers(engine::Engine& engine, engine::Object& canvas, SoundType music);
// The sound list every scene plays from.
Sounds& GameSounds();
// The lag indicator ("Canvas/Lag") and the low-network dialog ("Canvas/LowNetwork", hidden until the
// network has been slow for a while) of the scenes that play online.
void NetworkStatus(engine::Engine& engine, engine::Object& canvas);
// The banner at the top ("Canvas/Toast") and the blocking overlay ("Canvas/Loading"), drawn above all else:
// make them last.
void ToastAndLoading(engine::Engine& engine, engine::Object& canvas);

}  // namespace scenekit
