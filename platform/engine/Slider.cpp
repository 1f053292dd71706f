/*
 * Maps pointer positions to a value in the range and draws the track, fill and knob from it. Clamp
 * filters each new value, and SetValue raises the event only when the result differs from the old
 * one. Draw remembers its rectangle so that later presses and drags are measured against what was
 * last drawn.
 */
#include "platform/engine/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Object.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Texture.h"

namespace engine {

float Slider::Clamp(float v) const {
  // NaN fails both comparisons in std::clamp and would pass through it.
  if (std::isnan(v)) v = min_;
  v = std::clamp(v, min_, max_);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) {
  v = Clamp(v);
  if (v == value_) return;
  value_ = v;
  onValueChanged.Invoke(v);
}

void Slider::SetValueWithoutNotify(float v) {
  value_ = Clamp(v);
}

void Slider::SetRange(float minValue, float maxValue) {
  if (maxValue < minValue) std::swap(minValue, maxValue);
  min_ = minValue;
  max_ = maxValue;
  SetValue(value_);
}

void Slider::SetFromPointer(Vec2 p) {
  Rect r = lastRect_.w > 0 ? lastRect_ : GetObject().WorldRect();
  // The knob's centre stops half the height short of each end: at 220 by 20, a press 60 from the
  // left gives (60 - 10) / 200 = 0.25.
  float pad = r.h / 2;
  float t = (p.x - r.x - pad) / std::max(1.0f, r.w - 2 * pad);
  SetValue(min_ + std::clamp(t, 0.0f, 1.0f) * (max_ - min_));
}

void Slider::OnPointerDown(Vec2 p) {
  if (Interactable()) SetFromPointer(p);
}
void Slider::OnDrag(Vec2 p, Vec2) {
  if (Interactable()) SetFromPointer(p);
}

std::string_view Slider::Text() const {
  text_ = wholeNumbers ? std::to_string(static_cast<long long>(value_)) : std::to_string(value_);
  return text_;
}

void Slider::Draw(DrawContext& ctx) {
  lastRect_ = ctx.rect;
  const Rect& r = ctx.rect;
  float pad = r.h / 2;
  // An empty range would divide by zero, so the knob rests at the left.
  float t = max_ > min_ ? (value_ - min_) / (max_ - min_) : 0;
  float trackH = std::max(4.0f, r.h / 4);
  Rect track{r.x + pad, r.y + (r.h - trackH) / 2, r.w - 2 * pad, trackH};
  auto withAlpha = [&](Color c) { return c.WithAlpha(static_cast<std::uint8_t>(c.a * ctx.alpha + 0.5f)); };
  ctx.renderer.FillRect(track, withAlpha(trackColor));
  ctx.renderer.FillRect({track.x, track.y, track.w * t, track.h}, withAlpha(fillColor));
  int d = static_cast<int>(r.h);
  // The knob texture is rebuilt only when the height changes.
  if (!knob_ || knob_->Width() != d) knob_ = Texture::RoundedRect(ctx.renderer.Get(), d, d, d / 2);
  if (knob_) {
    Rect knob{track.x + track.w * t - r.h / 2, r.y, r.h, r.h};
    ctx.renderer.DrawTexture(*knob_, {0, 0, d, d}, knob, Interactable() ? handleColor : Color::Rgb(0x909090),
                             ctx.alpha);
  }
}

std::unique_ptr<Component> Slider::Clone() const {
  auto c = std::make_unique<Slider>();
  c->CopyWidgetFrom(*this);
  c->wholeNumbers = wholeNumbers;
  c->trackColor = trackColor;
  c->fillColor = fillColor;
  c->handleColor = handleColor;
  c->min_ = min_;
  c->max_ = max_;
  c->value_ = value_;
  return c;
}

}  // namespace engine
