/*
 * Builds screens from engine objects. Boxes and texts get their rectangle from Placed, and a text
 * button is a Box with a Text child on its face. The Local variants build the same objects with an
 * empty text and pass the label to Localise, which fills it and attaches a LanguageText.
 * ShrinkToFit works on a label that already has its text and its box size.
 */
#include "client/services/screens/ScreenKit.h"

#include <algorithm>
#include <string>

#include "client/services/language/LanguageManager.h"
#include "client/services/language/LanguageText.h"
#include "platform/engine/Button.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Image.h"
#include "platform/engine/Label.h"
#include "platform/engine/Object.h"

namespace screenkit {

engine::Object& Canvas(engine::Engine& engine) {
  engine::Object& canvas = engine.CreateObject("Canvas");
  canvas.transform.Stretch();
  return canvas;
}

engine::Object& Stretched(engine::Engine& engine, engine::Object& parent, std::string_view name) {
  engine::Object& o = engine.CreateObject(std::string(name), &parent);
  o.transform.Stretch();
  return o;
}

engine::Object& Placed(engine::Engine& engine, engine::Object& parent, std::string_view name, float x,
                       float y, float w, float h) {
  engine::Object& o = engine.CreateObject(std::string(name), &parent);
  // Both anchors and the pivot share one corner, so position is the offset of the child's own
  // corner from the parent's, and size does not depend on the parent's size.
  o.transform.anchorMin = o.transform.anchorMax = {0, 0};
  o.transform.pivot = {0, 0};
  o.transform.position = {x, y};
  o.transform.size = {w, h};
  return o;
}

engine::Image& Box(engine::Engine& engine, engine::Object& parent, std::string_view name, float x, float y,
                   float w, float h, engine::Color color, int cornerRadius) {
  auto& image = Placed(engine, parent, name, x, y, w, h).AddComponent<engine::Image>();
  image.color = color;
  image.cornerRadius = cornerRadius;
  return image;
}

engine::Label& Text(engine::Engine& engine, engine::Object& parent, std::string_view name, float x, float y,
                    float w, float h, std::string_view text, int size, engine::Color color,
                    engine::HAlign align) {
  auto& label = Placed(engine, parent, name, x, y, w, h).AddComponent<engine::Label>();
  label.Block().SetFontSize(size);
  label.Block().SetColor(color);
  label.Block().SetAlignment(align, engine::VAlign::Middle);
  label.SetText(text);
  return label;
}

engine::Button& TextButton(engine::Engine& engine, engine::Object& parent, std::string_view name, float x,
                           float y, float w, float h, std::string_view caption, engine::Color color) {
  // A radius of half the height rounds the ends fully, and the caption size follows the height
  // too: h = 60 gives radius 30 and font size 25 (25.2 cut off).
  engine::Image& face = Box(engine, parent, name, x, y, w, h, color, static_cast<int>(h / 2));
  engine::Object& o = face.GetObject();
  auto& button = o.AddComponent<engine::Button>();
  // The child must keep the name "Text", since LocalButton finds the caption by it.
  Text(engine, o, "Text", 0, 0, w, h, caption, static_cast<int>(h * 0.42f), kFeltDark);
  return button;
}

// Tries sizes from large to small and leaves the first that fits set on the label. With size 19
// and minSize 16 it tries 19, 17 and 16, the last step being cut short by the max. A size at or
// below minSize is set as given and never reduced.
bool ShrinkToFit(engine::Label& label, int size, int minSize) {
  engine::TextBlock& block = label.Block();
  const engine::Vec2 box = label.GetObject().transform.size;
  // Wrapping must be on before measuring, because the height for the box's width is what decides
  // the fit.
  block.SetWrap(true);
  block.SetFontSize(size);
  while (size > minSize && label.HeightFor(box.x) > box.y) {
    size = std::max(minSize, size - 2);
    block.SetFontSize(size);
  }
  // Measured again because the loop also ends at minSize, where the text may still be too tall.
  return label.HeightFor(box.x) <= box.y;
}

// The text is set here and again when the LanguageText starts, which then uses the language chosen
// by that time. Call it once per label, as each call adds another LanguageText.
void Localise(engine::Label& label, std::string_view key, std::string_view defaultValue) {
  auto& text = label.GetObject().AddComponent<LanguageText>();
  text.key = std::string(key);
  text.defaultValue = std::string(defaultValue);
  text.label = &label;
  label.SetText(LanguageManager::GetString(key, defaultValue));
}

engine::Label& LocalText(engine::Engine& engine, engine::Object& parent, std::string_view name, float x,
                         float y, float w, float h, std::string_view key, std::string_view defaultValue,
                         int size, engine::Color color, engine::HAlign align) {
  engine::Label& label = Text(engine, parent, name, x, y, w, h, "", size, color, align);
  Localise(label, key, defaultValue);
  return label;
}

engine::Button& LocalButton(engine::Engine& engine, engine::Object& parent, std::string_view name, float x,
                            float y, float w, float h, std::string_view key, std::string_view defaultValue,
                            engine::Color color) {
  engine::Button& button = TextButton(engine, parent, name, x, y, w, h, "", color);
  if (auto* caption = button.GetObject().Find("Text")) {
    if (auto* label = caption->GetComponent<engine::Label>()) Localise(*label, key, defaultValue);
  }
  return button;
}

}  // namespace screenkit
