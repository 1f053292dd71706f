/*
 * Scrolls a list by moving offset_ towards target_ and laying a small pool of cells over the items
 * in view. Input and ScrollTo change the two distances and set dirty_; LateUpdate then eases, lays
 * out and reports a new centred item. An offset of 0 centres item 0, and one pitch (cellWidth +
 * spacing) further centres the next.
 */
#include "platform/engine/Carousel.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"

namespace engine {

void Carousel::Awake() {
  GetObject().clipChildren = true;
}

float Carousel::MaxOffset() const {
  return std::max(0, count_ - 1) * (cellWidth + spacing);
}

void Carousel::SetItemCount(int count) {
  count_ = std::max(0, count);
  // Both distances shrink with the list: going from 10 items to 3 at a pitch of 284 caps them at
  // 568.
  offset_ = std::clamp(offset_, 0.0f, MaxOffset());
  target_ = std::clamp(target_, 0.0f, MaxOffset());
  Refresh();
}

void Carousel::Refresh() {
  for (auto& c : cells_)
    c.index = -1;
  dirty_ = true;
}

void Carousel::ScrollTo(int index, bool animate) {
  target_ = std::clamp(static_cast<float>(index) * (cellWidth + spacing), 0.0f, MaxOffset());
  if (!animate) offset_ = target_;
  dirty_ = true;
}

int Carousel::CenteredIndex() const {
  if (count_ == 0) return -1;
  return std::clamp(static_cast<int>(std::lround(offset_ / (cellWidth + spacing))), 0, count_ - 1);
}

void Carousel::OnPointerDown(Vec2) {
  dragging_ = true;
}
void Carousel::OnDrag(Vec2, Vec2 delta) {
  // Dividing by the world scale keeps the cells under the pointer: at scale 0.5 a move of 10
  // scrolls by 20.
  float s = GetObject().WorldMap().sx;
  offset_ = std::clamp(offset_ - delta.x / (s == 0 ? 1 : s), 0.0f, MaxOffset());
  target_ = offset_;
  dirty_ = true;
}
void Carousel::OnPointerUp(Vec2) {
  dragging_ = false;
  ScrollTo(CenteredIndex());
}
void Carousel::OnWheel(float dy) {
  ScrollTo(CenteredIndex() - static_cast<int>(dy));
}

void Carousel::LateUpdate() {
  if (!dragging_ && offset_ != target_) {
    float dt = GetEngine().Time().unscaledDeltaTime;
    // The power of dt makes the easing independent of frame rate: two half steps leave the same
    // remainder as one whole step.
    float k = 1 - std::pow(0.0005f, dt);  // settles in about half a second
    offset_ += (target_ - offset_) * k;
    if (std::abs(target_ - offset_) < 0.5f) offset_ = target_;
    dirty_ = true;
  }
  if (dirty_ || offset_ != laidOutOffset_) Layout();
  int centered = CenteredIndex();
  if (centered != lastCentered_) {
    lastCentered_ = centered;
    if (centered >= 0) onCenteredChanged.Invoke(centered);
  }
}

void Carousel::Layout() {
  dirty_ = false;
  laidOutOffset_ = offset_;
  if (!makeCell) return;
  Object& o = GetObject();
  Rect view = o.LocalRectInParent();
  float pitch = cellWidth + spacing;
  // A view 1000 wide at pitch 284 gives 4 + 2 = 6 cells. The spares cover partly visible cells at
  // both edges, as `first` can lie just left of the view.
  int slots = static_cast<int>(std::ceil(view.w / pitch)) + 2;
  while (static_cast<int>(cells_.size()) < std::min(slots, std::max(count_, 0))) {
    Object& cell = makeCell(o);
    cells_.push_back({&cell, -1});
  }
  // The first item whose cell reaches into the viewport; the centred item sits in the middle.
  float firstX = view.w / 2 - offset_;  // centre x of item 0
  int first = std::max(0, static_cast<int>(std::floor((-firstX - cellWidth / 2) / pitch)));
  // Item k always lands in cell k % cells: while scrolling, a cell re-binds only when its item leaves the
  // viewport for good, not each time the first visible item changes.
  const int n = static_cast<int>(cells_.size());
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    Cell& c = cells_[i];
    // With 6 cells and first = 8, cell 2 shows item 8 and cell 0 shows item 12. The added n keeps
    // the remainder from going negative.
    int index = first + ((static_cast<int>(i) - first % n) + n) % n;
    if (index >= count_) {
      c.object->SetActive(false);
      continue;
    }
    c.object->SetActive(true);
    if (c.index != index) {
      c.index = index;
      if (bindCell) bindCell(*c.object, index);
    }
    float cx = firstX + index * pitch;
    Transform& t = c.object->transform;
    t.anchorMin = t.anchorMax = {0, 0.5f};
    t.pivot = {0.5f, 0.5f};
    t.position.x = cx;
    if (placeCell) placeCell(*c.object, view.w > 0 ? cx / view.w : 0.5f);
  }
}

}  // namespace engine
