#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/ecs/fwd.h"

namespace ecs {

// A context's component slots, one column per component index and one row per entity slot, so
// that one component of consecutive entities lies side by side and walking a group touches few
// cache lines. Empty cells are null.
class ComponentTable {
 public:
  explicit ComponentTable(int totalComponents) : total_(static_cast<std::size_t>(totalComponents)) {}
  ComponentTable(const ComponentTable&) = delete;
  ComponentTable& operator=(const ComponentTable&) = delete;

  // The cells of one component index, by entity slot; valid until the next Reserve.
  Component* const* column(int index) const {
    return cells_.get() + static_cast<std::size_t>(index) * stride_;
  }
  // Cell (index, slot) is row(slot)[index * stride()]; both are valid until the table grows.
  Component** row(std::uint32_t slot) const { return cells_.get() + slot; }
  std::size_t stride() const { return stride_; }
  // Makes room for rows up to `slot`; new cells are empty. True when the cells moved.
  bool Reserve(std::uint32_t slot) {
    if (slot < stride_) return false;
    Grow(slot);
    return true;
  }

 private:
  void Grow(std::uint32_t slot) {
    std::size_t stride = stride_ == 0 ? 64 : stride_;
    while (stride <= slot)
      stride *= 2;
    auto cells = std::make_unique<Component*[]>(total_ * stride);  // value-initialised: null
    for (std::size_t index = 0; index < total_; ++index) {
      for (std::size_t row = 0; row < stride_; ++row)
        cells[index * stride + row] = cells_[index * stride_ + row];
    }
    cells_ = std::move(cells);
    stride_ = stride;
  }

  std::size_t total_;
  std::size_t stride_ = 0;
  std::unique_ptr<Component*[]> cells_;
};

}  // namespace ecs
