/*
 * Draws a widget as a sprite, a generated rounded shape or a flat rectangle. Draw settles the
 * colour first, then picks the texture with its source and destination boxes, and finally trims
 * both for a partial fill. Radial fills leave that path early and are drawn as triangles.
 * Generated shapes are kept between frames in one cached texture, which the rounded and the plain
 * radial cases share.
 */
#include "platform/engine/Image.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/engine/Renderer.h"

namespace engine {
namespace {
// Channels run 0 to 255 and white changes nothing; 128 times 128 gives 64.
Color Multiply(Color a, Color b) {
  return {static_cast<std::uint8_t>(a.r * b.r / 255), static_cast<std::uint8_t>(a.g * b.g / 255),
          static_cast<std::uint8_t>(a.b * b.b / 255), static_cast<std::uint8_t>(a.a * b.a / 255)};
}
}  // namespace

const Texture* Image::ShapeTexture(Renderer& r, int w, int h) {
  // The texture is rebuilt when the size or radius differs from the cached one, so an image whose
  // size animates makes a new texture at each new pixel size.
  if (!shape_ || shapeW_ != w || shapeH_ != h || shapeR_ != cornerRadius) {
    shape_ = Texture::RoundedRect(r.Get(), w, h, cornerRadius);
    shapeW_ = w;
    shapeH_ = h;
    shapeR_ = cornerRadius;
  }
  return shape_.get();
}

void Image::Draw(DrawContext& ctx) {
  Color c = Multiply(color, tint);
  if (material == Material::GrayScale) {
    // The weights add up to 256, so the shift by 8 keeps white at 255; pure red becomes 76.
    auto l = static_cast<std::uint8_t>((c.r * 77 + c.g * 150 + c.b * 29) >> 8);
    c = {l, l, l, c.a};
  }
  float fill = std::clamp(fillAmount, 0.0f, 1.0f);
  if (fillMethod != FillMethod::None && fill <= 0) return;
  Rect dst = ctx.rect;
  const Texture* tex = nullptr;
  SDL_Rect src{0, 0, 0, 0};
  if (sprite) {
    // The colour was greyed above, but a sprite's own pixels need the grey texture too.
    tex = material == Material::GrayScale ? &sprite.texture->Grey() : sprite.texture.get();
    src = sprite.Source();
    if (preserveAspect && src.w > 0 && src.h > 0) {
      // The smaller ratio fits both sides: a 100x50 picture in a 200x200 box gets k = 2 and is
      // centred as 200x100, 50 pixels down.
      float k = std::min(dst.w / src.w, dst.h / src.h);
      float w = src.w * k, h = src.h * k;
      dst = {dst.x + (dst.w - w) / 2, dst.y + (dst.h - h) / 2, w, h};
    }
  } else if (cornerRadius > 0) {
    tex = ShapeTexture(ctx.renderer, static_cast<int>(std::lround(dst.w)),
                       static_cast<int>(std::lround(dst.h)));
    if (tex) src = {0, 0, tex->Width(), tex->Height()};
  }
  if (fillMethod == FillMethod::Radial && fill < 1) {
    if (tex) {
      DrawRadial(ctx, *tex, src, c);
    } else {
      // A plain-colour radial fill is geometry over a small white texture, made once per image.
      if (!shape_ || shapeR_ != -1) {
        shape_ = Texture::RoundedRect(ctx.renderer.Get(), 2, 2, 0);
        shapeW_ = shapeH_ = 2;
        // No real corner radius here is negative, so -1 marks the white texture and makes
        // ShapeTexture rebuild if a rounded shape is wanted later.
        shapeR_ = -1;
      }
      if (shape_) DrawRadial(ctx, *shape_, {0, 0, 2, 2}, c);
    }
    return;
  }
  if (fillMethod == FillMethod::Horizontal && fill < 1) {
    dst.w *= fill;
    // The source shrinks with the destination, so the picture is uncovered rather than squeezed.
    src.w = static_cast<int>(std::lround(src.w * fill));
  } else if (fillMethod == FillMethod::Vertical && fill < 1) {
    // Fills upwards from the bottom, like a level.
    float cut = dst.h * (1 - fill);
    // At fill 0.25 a box 100 high moves down 75 and keeps its lowest 25; the source is cut alike.
    dst.y += cut;
    dst.h -= cut;
    int scut = static_cast<int>(std::lround(src.h * (1 - fill)));
    src.y += scut;
    src.h -= scut;
  }
  if (tex) {
    ctx.renderer.DrawTexture(*tex, src, dst, c, ctx.alpha);
  } else {
    ctx.renderer.FillRect(dst, c.WithAlpha(static_cast<std::uint8_t>(c.a * ctx.alpha + 0.5f)));
  }
}

void Image::DrawRadial(DrawContext& ctx, const Texture& tex, const SDL_Rect& src, Color c) {
  // A fan of triangles from the centre, one every 10 degrees, clockwise from twelve o'clock.
  constexpr int kMaxSteps = 36;
  std::array<SDL_Vertex, kMaxSteps * 3> v{};
  const Rect& r = ctx.rect;
  float fill = std::clamp(fillAmount, 0.0f, 1.0f);
  float cx = r.x + r.w / 2, cy = r.y + r.h / 2;
  float tw = static_cast<float>(tex.Width()), th = static_cast<float>(tex.Height());
  // Maps a point in the widget's box to the matching place in the source area, as a 0 to 1 texture
  // coordinate.
  auto uv = [&](float px, float py) {
    float u = (src.x + (px - r.x) / r.w * src.w) / tw;
    float w = (src.y + (py - r.y) / r.h * src.h) / th;
    return SDL_FPoint{u, w};
  };
  // Points on the rectangle's edge at angle a (0 = up, clockwise).
  auto edge = [&](float a) {
    float dx = std::sin(a), dy = -std::cos(a);
    // The ray stops at whichever side it meets first; 1e9 rules out the axis it runs parallel to
    // and avoids dividing by zero.
    float k = std::min(std::abs(dx) > 1e-6f ? (r.w / 2) / std::abs(dx) : 1e9f,
                       std::abs(dy) > 1e-6f ? (r.h / 2) / std::abs(dy) : 1e9f);
    return SDL_FPoint{cx + dx * k, cy + dy * k};
  };
  // Fill 0.3 gives 11 slices of about 9.8 degrees; rounding up keeps within the 36 the array
  // holds.
  int steps = std::max(1, static_cast<int>(std::ceil(fill * kMaxSteps)));
  float total = fill * 2 * 3.14159265f;
  SDL_Color col{c.r, c.g, c.b, static_cast<std::uint8_t>(c.a * ctx.alpha + 0.5f)};
  int n = 0;
  for (int i = 0; i < steps; ++i) {
    float a0 = total * i / steps, a1 = total * (i + 1) / steps;
    SDL_FPoint p0 = edge(a0), p1 = edge(a1);
    v[static_cast<std::size_t>(n++)] = {{cx, cy}, col, uv(cx, cy)};
    v[static_cast<std::size_t>(n++)] = {p0, col, uv(p0.x, p0.y)};
    v[static_cast<std::size_t>(n++)] = {p1, col, uv(p1.x, p1.y)};
  }
  ctx.renderer.DrawGeometry(tex.Get(), v.data(), n);
}

// The cached shape is not shared; the copy builds its own when drawn.
std::unique_ptr<Component> Image::Clone() const {
  auto c = std::make_unique<Image>();
  c->CopyWidgetFrom(*this);
  c->sprite = sprite;
  c->color = color;
  c->fillMethod = fillMethod;
  c->fillAmount = fillAmount;
  c->material = material;
  c->cornerRadius = cornerRadius;
  c->preserveAspect = preserveAspect;
  c->raycastTarget = raycastTarget;
  return c;
}

}  // namespace engine
