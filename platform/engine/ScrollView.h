#pragma once

#include "platform/engine/Widget.h"

namespace engine {

// A vertically scrolling viewport: its object clips its children and `content` (a child, anchored to
// the top and usually sized by a VerticalLayout with fitContent) moves by dragging or the mouse wheel.
class ScrollView : public Widget {
 public:
  const char* Kind() const override { return "ScrollView"; }
  bool CatchesPointer() const override { return true; }
  bool HandlesDrag() const override { return true; }
  bool HandlesWheel() const override { return true; }
  void OnPointerDown(Vec2 p) override;
  void OnDrag(Vec2 p, Vec2 delta) override;
  void OnPointerUp(Vec2 p) override;
  void OnWheel(float dy) override;

  float Offset() const { return offset_; }
  void SetOffset(float offset);
  float MaxOffset() const;
  void ScrollToTop() { SetOffset(0); }
  void ScrollToBottom() { SetOffset(MaxOffset()); }

  std::unique_ptr<Component> Clone() const override;
  void RemapReferences(const std::function<Object*(Object*)>& map) override;

  Object* content = nullptr;
  float wheelStep = 48;

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  float offset_ = 0;
  float velocity_ = 0;
  bool dragging_ = false;
};

}  // namespace engine
