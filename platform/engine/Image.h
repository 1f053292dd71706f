#pragma once

#include "platform/engine/Color.h"
#include "platform/engine/Texture.h"
#include "platform/engine/Widget.h"

namespace engine {

enum class FillMethod : std::uint8_t { None, Horizontal, Vertical, Radial };
enum class Material : std::uint8_t { Default, GrayScale };

// A picture (or a plain colour when it has none) with an optional fill: horizontal and vertical fills
// show the first `fillAmount` of the picture from the left (top); the radial fill shows a clockwise
// sector from twelve o'clock. `cornerRadius` > 0 draws a rounded rectangle (or a circle) in `color`.
class Image : public Widget {
 public:
  const char* Kind() const override { return "Image"; }
  void Draw(DrawContext& ctx) override;
  bool CatchesPointer() const override { return raycastTarget; }

  void SetSprite(Sprite s) { sprite = std::move(s); }
  void SetTexture(std::shared_ptr<Texture> t) { sprite = Sprite{std::move(t), {}}; }

  std::unique_ptr<Component> Clone() const override;

  Sprite sprite;
  Color color = kWhite;
  Color tint = kWhite;  // multiplied with `color`; set by buttons for their pressed and disabled looks
  FillMethod fillMethod = FillMethod::None;
  float fillAmount = 1;
  Material material = Material::Default;
  int cornerRadius = 0;
  bool preserveAspect = false;
  bool raycastTarget = true;

 private:
  void DrawRadial(DrawContext& ctx, const Texture& tex, const SDL_Rect& src, Color c);
  const Texture* ShapeTexture(Renderer& r, int w, int h);
  std::shared_ptr<Texture> shape_;
  int shapeW_ = 0, shapeH_ = 0, shapeR_ = 0;
};

}  // namespace engine
