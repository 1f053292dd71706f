/*
 * Connects the widget to its TextBlock, which does the layout and drawing, supplying the engine's
 * fonts and sprites.
 */
#include "platform/engine/Label.h"

#include "platform/engine/Engine.h"
#include "platform/engine/FontLibrary.h"
#include "platform/engine/Object.h"

namespace engine {

void Label::Draw(DrawContext& ctx) {
  // The engine's default sprites apply only while the label's own list is empty.
  Engine& e = GetEngine();
  block_.Draw(ctx.renderer, e.Fonts(), sprites.empty() ? e.DefaultSprites() : sprites, ctx.rect, ctx.map.sx,
              ctx.alpha);
}

Vec2 Label::PreferredSize() {
  return block_.PreferredSize(GetEngine().Fonts());
}

float Label::HeightFor(float width) {
  // Layout runs first because the size read next depends on this width.
  block_.Layout(GetEngine().Fonts(), width);
  return block_.LayoutSize().y;
}

std::unique_ptr<Component> Label::Clone() const {
  auto c = std::make_unique<Label>();
  c->CopyWidgetFrom(*this);
  c->sprites = sprites;
  c->catchesPointer = catchesPointer;
  c->block_.CopySettings(block_);
  return c;
}

}  // namespace engine
