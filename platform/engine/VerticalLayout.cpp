/*
 * Walks the children in order with a running `y`, writing each child's Transform so that it starts
 * where the previous one ended, and can finally set the object's own height to the total.
 */
#include "platform/engine/VerticalLayout.h"

#include "platform/engine/Label.h"
#include "platform/engine/Object.h"

namespace engine {

void VerticalLayout::Rebuild() {
  Object& o = GetObject();
  float y = paddingTop;
  bool first = true;
  for (Object* child : o.Children()) {
    if (!child->ActiveSelf() || child->PendingDestroy()) continue;
    // Spacing goes in front of each placed child but the first, so a skipped child leaves no
    // double gap.
    if (!first) y += spacing;
    first = false;
    Transform& t = child->transform;
    if (Label* label = child->GetComponent<Label>(); label && label->fitHeight && controlWidth) {
      float width = o.LocalRectInParent().w - paddingLeft - paddingRight;
      t.size.y = label->HeightFor(width);
    }
    float h = t.size.y;
    if (controlWidth) {
      t.anchorMin = {0, 0};
      t.anchorMax = {1, 0};
      // Paddings of 10 left and 30 right give a size.x of -40 and a position.x of -10.
      t.size.x = -(paddingLeft + paddingRight);
      t.position.x = (paddingLeft - paddingRight) / 2;
    } else {
      t.anchorMin.y = t.anchorMax.y = 0;
    }
    t.pivot.y = 0;
    t.position.y = y;
    y += h;
  }
  y += paddingBottom;
  if (fitContent) {
    o.transform.anchorMin.y = o.transform.anchorMax.y = 0;
    o.transform.pivot.y = 0;
    // Two children 20 and 30 high with spacing 8 and no padding give 58; with no active child,
    // only the paddings remain.
    o.transform.size.y = y;
  }
}

std::unique_ptr<Component> VerticalLayout::Clone() const {
  auto c = std::make_unique<VerticalLayout>();
  c->CopyBaseFrom(*this);
  c->spacing = spacing;
  c->paddingTop = paddingTop;
  c->paddingBottom = paddingBottom;
  c->paddingLeft = paddingLeft;
  c->paddingRight = paddingRight;
  c->fitContent = fitContent;
  c->controlWidth = controlWidth;
  return c;
}

}  // namespace engine
