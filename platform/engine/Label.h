#pragma once

#include <string_view>
#include <vector>

#include "platform/engine/TextBlock.h"
#include "platform/engine/Widget.h"

namespace engine {

// A text label: UTF-8 with rich-text tags (see RichText) and inline sprites from `sprites` (or the
// engine's default set, whose sprite 0 is the chip icon).
class Label : public Widget {
 public:
  const char* Kind() const override { return "Label"; }
  void Draw(DrawContext& ctx) override;
  std::string_view Text() const override { return block_.Text(); }
  void SetTextFromAutomation(std::string_view text) override { SetText(text); }
  bool CatchesPointer() const override { return catchesPointer; }

  void SetText(std::string_view text) { block_.SetText(text); }
  TextBlock& Block() { return block_; }
  // The laid-out size of the text on one line per paragraph.
  Vec2 PreferredSize();
  // The height of the text laid out (and wrapped, when wrapping is on) at `width` canvas pixels.
  float HeightFor(float width);

  std::unique_ptr<Component> Clone() const override;

  std::vector<Sprite> sprites;
  bool catchesPointer = false;
  // In a VerticalLayout, the row takes the height of its text (wrapped rules, long messages).
  bool fitHeight = false;

 private:
  TextBlock block_;
};

}  // namespace engine
