#pragma once

#include "platform/engine/Event.h"
#include "platform/engine/Widget.h"

namespace engine {

// Horizontal pages: the children of `content`, each the size of the viewport, side by side. A swipe
// moves to the next or previous page; GoToPage moves there from code. onPageChanged reports the page
// that becomes current, whichever way it was reached.
class PagedView : public Widget {
 public:
  const char* Kind() const override { return "PagedView"; }
  bool CatchesPointer() const override { return true; }
  bool HandlesDrag() const override { return true; }
  void OnPointerDown(Vec2 p) override;
  void OnDrag(Vec2 p, Vec2 delta) override;
  void OnPointerUp(Vec2 p) override;

  void GoToPage(int page, bool animate = true);
  int CurrentPage() const { return page_; }
  int PageCount() const;

  std::unique_ptr<Component> Clone() const override;
  void RemapReferences(const std::function<Object*(Object*)>& map) override;

  Object* content = nullptr;
  Event<int> onPageChanged;

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  float offset_ = 0, target_ = 0, dragFrom_ = 0;
  int page_ = 0;
  bool dragging_ = false;
};

}  // namespace engine
