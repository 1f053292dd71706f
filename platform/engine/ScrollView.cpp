/*
 * Scrolls by writing the negated offset to the content's y position, with SetOffset clamping it to
 * 0..MaxOffset. Dragging also records a velocity, which LateUpdate uses to coast once the pointer
 * is up. A wheel step or a new press cancels the coasting.
 */
#include "platform/engine/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"

namespace engine {

void ScrollView::Awake() {
  GetObject().clipChildren = true;
}

float ScrollView::MaxOffset() const {
  if (!content) return 0;
  Rect view = GetObject().LocalRectInParent();
  Rect inner = content->transform.LocalRect({0, 0, view.w, view.h});
  // Content of 500 in a view of 300 scrolls by up to 200; shorter content gives 0.
  return std::max(0.0f, inner.h - view.h);
}

void ScrollView::SetOffset(float offset) {
  offset_ = std::clamp(offset, 0.0f, MaxOffset());
  if (content) content->transform.position.y = -offset_;
}

void ScrollView::OnPointerDown(Vec2) {
  dragging_ = true;
  velocity_ = 0;
}

void ScrollView::OnDrag(Vec2, Vec2 delta) {
  float scale = GetObject().WorldMap().sy;
  // World distance to local units: 10 down at scale 2 lowers the offset by 5.
  float d = delta.y / (scale == 0 ? 1 : scale);
  SetOffset(offset_ - d);
  float dt = GetEngine().Time().unscaledDeltaTime;
  if (dt > 0) velocity_ = -d / dt;
}

void ScrollView::OnPointerUp(Vec2) {
  dragging_ = false;
}

void ScrollView::OnWheel(float dy) {
  velocity_ = 0;
  SetOffset(offset_ - dy * wheelStep);
}

void ScrollView::LateUpdate() {
  // Keeps the content inside after layout changes, and lets a flick coast to a stop.
  float dt = GetEngine().Time().unscaledDeltaTime;
  if (!dragging_ && std::abs(velocity_) > 1) {
    SetOffset(offset_ + velocity_ * dt);
    // Leaves 5% of the speed after each second, whatever the frame rate.
    velocity_ *= std::pow(0.05f, dt);
  } else if (!dragging_) {
    velocity_ = 0;
  }
  if (offset_ > MaxOffset()) SetOffset(offset_);
}

std::unique_ptr<Component> ScrollView::Clone() const {
  auto c = std::make_unique<ScrollView>();
  c->CopyWidgetFrom(*this);
  c->content = content;
  c->wheelStep = wheelStep;
  return c;
}

void ScrollView::RemapReferences(const std::function<Object*(Object*)>& map) {
  content = map(content);
}

}  // namespace engine
