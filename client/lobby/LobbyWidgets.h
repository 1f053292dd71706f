#pragma once
// The lobby's building blocks on top of the screen vocabulary: localised texts and buttons, shaded
// dialogs, gradients and the on/off switch. Positions are canvas pixels of the 1280x720 layout.
#include <functional>
#include <string_view>

#include "client/services/screens/ScreenKit.h"
#include "platform/engine/Color.h"
#include "platform/engine/fwd.h"

class CustomToggle;

namespace lobbyui {

inline constexpr engine::Color kPanel = engine::Color::Rgb(0x0f3526);
inline constexpr engine::Color kRow = engine::Color::Rgb(0x14523a);
inline constexpr engine::Color kMuted = engine::Color::Rgb(0xb9c9bf);
inline constexpr engine::Color kSecondary = engine::Color::Rgb(0xd8d0b8);
inline constexpr engine::Color kDanger = engine::Color::Rgb(0xd0473c);
inline constexpr engine::Color kInk = engine::Color::Rgb(0x1a1a1a);

// Localised labels and buttons are the screen vocabulary's (LocalText, LocalButton).
using screenkit::LocalButton;
using screenkit::LocalText;

// A shaded layer over the whole screen (blocking what lies under it) named "Panel" under `root`, with a
// framed dialog of w x h in the middle and its localised title; returned visible.
// The back key closes it (the dialog opened last first) with `close`, or by hiding it when `close` is
// empty.
engine::Object& Modal(engine::Engine& engine, engine::Object& root, float w, float h,
                      std::string_view titleKey, std::string_view titleFallback,
                      std::function<void()> close = {});
// Horizontal bands from `top` to `bottom`: a vertical gradient drawn with opaque fills.
engine::Object& Gradient(engine::Engine& engine, engine::Object& parent, std::string_view name, float x,
                         float y, float w, float h, engine::Color top, engine::Color bottom, int bands = 24);
// A one-line text field on a light ground.
engine::TextInput& Field(engine::Engine& engine, engine::Object& parent, std::string_view name, float x,
                         float y, float w, float h, std::string_view placeholderKey,
                         std::string_view placeholderFallback);
// The on/off switch: a track with "On" and "Off" and a knob the "On" and "Off" states move.
CustomToggle& Switch(engine::Engine& engine, engine::Object& parent, std::string_view name, float x, float y);
// The chip icon (the engine's sprite 0).
engine::Image& ChipIcon(engine::Engine& engine, engine::Object& parent, std::string_view name, float x,
                        float y, float size);

}  // namespace lobbyui
