/*
 * Scrolls a strip of equally wide pages behind a clipped viewport. Dragging changes `offset_`
 * directly, while releasing or GoToPage sets `target_`, and LateUpdate eases the offset towards it
 * and lays out the pages. Offsets are in the viewport's local units, so page n rests at n times
 * its width.
 */
#include "platform/engine/PagedView.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"

namespace engine {

void PagedView::Awake() {
  GetObject().clipChildren = true;
}

int PagedView::PageCount() const {
  if (!content) return 0;
  int n = 0;
  // LateUpdate skips the same children, so page numbers match the places on the strip.
  for (Object* c : content->Children())
    n += c->ActiveSelf() && !c->PendingDestroy() ? 1 : 0;
  return n;
}

void PagedView::GoToPage(int page, bool animate) {
  int count = PageCount();
  if (count == 0) return;
  page = std::clamp(page, 0, count - 1);
  float w = GetObject().LocalRectInParent().w;
  // Set even when the page stays the same, which is what brings a short drag back to rest.
  target_ = page * w;
  if (!animate) offset_ = target_;
  if (page != page_) {
    // Stored before the event, so a listener reading CurrentPage sees the new page.
    page_ = page;
    onPageChanged.Invoke(page);
  }
}

void PagedView::OnPointerDown(Vec2) {
  dragging_ = true;
  dragFrom_ = offset_;
}

void PagedView::OnDrag(Vec2, Vec2 delta) {
  float s = GetObject().WorldMap().sx;
  float w = GetObject().LocalRectInParent().w;
  // Canvas movement is divided by the scale: at scale 0.5 a drag of -50 adds 100. The offset stays
  // between the first and last page.
  offset_ = std::clamp(offset_ - delta.x / (s == 0 ? 1 : s), 0.0f, std::max(0, PageCount() - 1) * w);
}

void PagedView::OnPointerUp(Vec2) {
  dragging_ = false;
  float w = GetObject().LocalRectInParent().w;
  if (w <= 0) return;
  // A swipe of a fifth of the page is enough to turn it.
  float moved = offset_ - dragFrom_;
  int page = page_;
  // With a width of 400, a move of 90 passes the limit of 80. However long the drag, it turns one
  // page at most.
  if (moved > w / 5) page = page_ + 1;
  if (moved < -w / 5) page = page_ - 1;
  GoToPage(page);
}

void PagedView::LateUpdate() {
  if (!content) return;
  float w = GetObject().LocalRectInParent().w;
  if (!dragging_ && offset_ != target_) {
    // The power makes the easing independent of frame rate: about 12% of the gap closes per frame
    // at 60 frames a second. Unscaled time keeps it going when game time is slowed.
    float k = 1 - std::pow(0.0005f, GetEngine().Time().unscaledDeltaTime);
    offset_ += (target_ - offset_) * k;
    if (std::abs(target_ - offset_) < 0.5f) offset_ = target_;
  }
  content->transform.Stretch();
  content->transform.position.x = -offset_;
  int i = 0;
  for (Object* page : content->Children()) {
    if (!page->ActiveSelf() || page->PendingDestroy()) continue;
    page->transform.Stretch();
    page->transform.position.x = static_cast<float>(i) * w;
    ++i;
  }
}

std::unique_ptr<Component> PagedView::Clone() const {
  auto c = std::make_unique<PagedView>();
  c->CopyWidgetFrom(*this);
  // Still the original's object until RemapReferences replaces it; the copy starts on page 0.
  c->content = content;
  return c;
}

void PagedView::RemapReferences(const std::function<Object*(Object*)>& map) {
  content = map(content);
}

}  // namespace engine
