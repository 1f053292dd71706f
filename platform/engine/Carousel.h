#pragma once

#include <functional>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Widget.h"

namespace engine {

// A horizontally scrolling list of items drawn by a few reused cells. The program supplies three
// callbacks: makeCell creates one cell object under the given parent; bindCell fills a cell for an item
// index; placeCell receives the cell's position across the viewport (0 at the left edge, 1 at the right)
// so the cell can set its own look (for example an animation state sampled at that time).
// Dragging scrolls; on release the list settles on the nearest item.
class Carousel : public Widget {
 public:
  const char* Kind() const override { return "Carousel"; }
  bool CatchesPointer() const override { return true; }
  bool HandlesDrag() const override { return true; }
  bool HandlesWheel() const override { return true; }
  void OnPointerDown(Vec2 p) override;
  void OnDrag(Vec2 p, Vec2 delta) override;
  void OnPointerUp(Vec2 p) override;
  void OnWheel(float dy) override;

  void SetItemCount(int count);
  int ItemCount() const { return count_; }
  void Refresh();  // re-binds every visible cell
  void ScrollTo(int index, bool animate = true);
  int CenteredIndex() const;

  std::function<Object&(Object& parent)> makeCell;
  std::function<void(Object& cell, int index)> bindCell;
  std::function<void(Object& cell, float position)> placeCell;
  float cellWidth = 260;
  float spacing = 24;
  Event<int> onCenteredChanged;

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  struct Cell {
    Object* object;
    int index;
  };
  float MaxOffset() const;
  void Layout();
  std::vector<Cell> cells_;
  int count_ = 0;
  float offset_ = 0;  // scroll distance in cell pitches * pitch
  float target_ = 0;
  bool dragging_ = false;
  bool dirty_ = true;
  int lastCentered_ = -1;
  float laidOutOffset_ = -1;
};

}  // namespace engine
