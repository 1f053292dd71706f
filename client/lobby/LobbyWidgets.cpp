/*
 * Builds the lobby's composite controls out of plain engine objects, images, labels and
 * components. The functions share no state: each creates its objects under the parent it is given
 * and returns a reference through which the caller adds content or wires behaviour. Modal takes
 * its geometry from the 1280x720 canvas, so callers place a dialog's content in canvas
 * coordinates, not relative to its frame. Field and Switch put their helper components on the same
 * object as the input or button and connect them by raw pointers or references.
 */
#include "client/lobby/LobbyWidgets.h"

#include <cmath>
#include <string>
#include <utility>

#include "client/lobby/CustomToggle.h"
#include "client/services/language/ILocalisedView.h"
#include "client/services/language/LanguageManager.h"
#include "client/services/screens/BackKeyDialog.h"
#include "platform/engine/AnimationPlayer.h"
#include "platform/engine/Button.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Image.h"
#include "platform/engine/Label.h"
#include "platform/engine/Object.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/TextInput.h"
#include "platform/engine/Texture.h"

namespace lobbyui {

using screenkit::Box;
using screenkit::kFeltDark;
using screenkit::kGold;
using screenkit::kShade;
using screenkit::Placed;
using screenkit::Stretched;
using screenkit::Text;
using screenkit::TextButton;

namespace {

// Blends each channel as x + (y - x) * t, alpha included. The arithmetic runs in float and the
// cast drops the fraction: 10 to 21 at 0.5 gives 15.5 and so 15. Keep t within 0 to 1, or a
// channel can leave the byte range.
engine::Color Mix(engine::Color a, engine::Color b, float t) {
  auto lerp = [t](std::uint8_t x, std::uint8_t y) {
    return static_cast<std::uint8_t>(static_cast<float>(x) +
                                     (static_cast<float>(y) - static_cast<float>(x)) * t);
  };
  return {lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b), lerp(a.a, b.a)};
}

}  // namespace

engine::Object& Modal(engine::Engine& engine, engine::Object& root, float w, float h,
                      std::string_view titleKey, std::string_view titleFallback,
                      std::function<void()> close) {
  engine::Object& panel = Stretched(engine, root, "Panel");
  panel.AddComponent<BackKeyDialog>().close = std::move(close);
  panel.AddComponent<engine::CanvasGroup>().blocksInput = true;
  panel.AddComponent<engine::Image>().color = kShade;
  // Centres the frame: a 720x480 dialog starts at x 280, y 120. Callers that place content by the
  // same sum must use the same size.
  const float x = (1280 - w) / 2;
  const float y = (720 - h) / 2;
  // The rim is 3 pixels larger on each side and its radius 3 larger than the frame's 24, which
  // keeps the border even round the corners.
  Box(engine, panel, "Rim", x - 3, y - 3, w + 6, h + 6, kGold, 27);
  Box(engine, panel, "Frame", x, y, w, h, kFeltDark, 24);
  // A lighter head under the title: the dialog's light falls from the top.
  Box(engine, panel, "Head", x + 6, y + 6, w - 12, 72, engine::Color::Rgb(0x15573d), 20);
  LocalText(engine, panel, "Title", x, y + 14, w, 50, titleKey, titleFallback, 32, kGold);
  return panel;
}

engine::Object& Gradient(engine::Engine& engine, engine::Object& parent, std::string_view name, float x,
                         float y, float w, float h, engine::Color top, engine::Color bottom, int bands) {
  engine::Object& area = Placed(engine, parent, name, x, y, w, h);
  const float step = h / static_cast<float>(bands);
  for (int i = 0; i < bands; ++i) {
    // Divides by bands - 1 so that the last band gets exactly `bottom`: with 24 bands, i = 23
    // gives 1. A single band would divide by zero, so it takes `top`.
    const float t = bands > 1 ? static_cast<float>(i) / static_cast<float>(bands - 1) : 0;
    // Bands overlap by a pixel so no seam shows when the canvas is scaled.
    Box(engine, area, "Band" + std::to_string(i), 0, static_cast<float>(i) * step, w, step + 1,
        Mix(top, bottom, t));
  }
  return area;
}

namespace {

// A field's hint, written again in the language chosen on a switch.
class PlaceholderText final : public engine::Component, public ILocalisedView {
 public:
  engine::TextInput* input = nullptr;
  std::string key, fallback;
  void Relabel() override {
    if (input != nullptr) input->SetPlaceholder(LanguageManager::GetString(key, fallback));
  }
};

}  // namespace

engine::TextInput& Field(engine::Engine& engine, engine::Object& parent, std::string_view name, float x,
                         float y, float w, float h, std::string_view placeholderKey,
                         std::string_view placeholderFallback) {
  engine::Image& box = Box(engine, parent, name, x, y, w, h, screenkit::kCream, 10);
  auto& input = box.GetObject().AddComponent<engine::TextInput>();
  input.Block().SetColor(kInk);
  input.Block().SetFontSize(24);
  input.Placeholder().SetFontSize(24);
  // The localised text may open with a font tag.
  input.Placeholder().SetRichText(true);
  // Keeps the key and fallback beside the input, so that a language switch can write the hint
  // again; the call to Relabel below writes it the first time.
  auto& hint = box.GetObject().AddComponent<PlaceholderText>();
  hint.input = &input;
  hint.key = placeholderKey;
  hint.fallback = placeholderFallback;
  hint.Relabel();
  return input;
}

CustomToggle& Switch(engine::Engine& engine, engine::Object& parent, std::string_view name, float x,
                     float y) {
  constexpr float kW = 120, kH = 44;
  engine::Image& track = Box(engine, parent, name, x, y, kW, kH, engine::Color::Rgb(0x2d4a3e), 22);
  engine::Object& o = track.GetObject();
  auto& button = o.AddComponent<engine::Button>();
  auto& toggle = o.AddComponent<CustomToggle>();
  toggle.txtOn = &Text(engine, o, "txtOn", 0, 0, kW / 2, kH, "", 18, screenkit::kCream);
  toggle.txtOff = &Text(engine, o, "txtOff", kW / 2, 0, kW / 2, kH, "", 18, kMuted);
  // The knob covers the word that does not apply: on the right ("Off") while on.
  engine::Image& knob = Box(engine, o, "Knob", 4, 4, kW / 2 - 8, kH - 8, kGold, 18);
  auto& anim = knob.GetObject().AddComponent<engine::AnimationPlayer>();
  engine::AnimationClip on;
  on.length = 0.15f;
  // Key pairs are time and offset. The knob is 52 wide and starts at 4; moved by 60 it spans 64 to
  // 116, which leaves the same 4 pixel margin at the right end of the 120 wide track.
  on.tracks.push_back({engine::AnimationClip::Property::OffsetX, {{0, 0}, {0.15f, kW / 2}}});
  anim.AddState("On", on);
  engine::AnimationClip off;
  off.length = 0.15f;
  off.tracks.push_back({engine::AnimationClip::Property::OffsetX, {{0, kW / 2}, {0.15f, 0}}});
  anim.AddState("Off", off);
  toggle.animator = &anim;
  // Button and toggle sit on the same object, so the captured reference lasts as long as that
  // object does.
  button.onClick.AddListener([&toggle] { toggle.Toggle(); });
  return toggle;
}

engine::Image& ChipIcon(engine::Engine& engine, engine::Object& parent, std::string_view name, float x,
                        float y, float size) {
  // If no chip texture comes back, this white square stays as the icon.
  engine::Image& icon = Box(engine, parent, name, x, y, size, size, engine::kWhite);
  // Drawn at the size it is made: the software renderer scales a copy that crosses the screen's
  // edge (a carousel card half in view) through a new surface on every frame.
  if (auto chip = engine::Texture::Chip(engine.GetRenderer().Get(), static_cast<int>(std::lround(size))))
    icon.SetSprite(engine::Sprite{std::move(chip), {}});
  // Clicks pass through to whatever the icon lies on.
  icon.raycastTarget = false;
  return icon;
}

}  // namespace lobbyui
