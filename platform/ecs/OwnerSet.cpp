#include "platform/ecs/OwnerSet.h"

namespace ecs {

void OwnerSet::EraseAt(std::size_t hole) {
  // Backward-shift deletion: pull later members of the probe run into the hole when the hole lies
  // between their home and where they sit, so that no tombstones are needed.
  for (std::size_t j = (hole + 1) & mask_; slots_[j] != nullptr; j = (j + 1) & mask_) {
    const std::size_t home = Home(slots_[j]);
    const bool homeInRange = hole < j ? (hole < home && home <= j) : (hole < home || home <= j);
    if (!homeInRange) {
      slots_[hole] = slots_[j];
      hole = j;
    }
  }
  slots_[hole] = nullptr;
  --size_;
}

void OwnerSet::Grow() {
  // Room for eight holders from the start: an event entity of a busy pipeline is held by its context and
  // the collectors of every system reacting to it, and the set would otherwise grow again on each entity
  // the context reuses for such an event.
  const std::size_t capacity = slots_ ? (mask_ + 1) * 2 : 16;
  std::unique_ptr<const void*[]> old = std::move(slots_);
  const std::size_t oldCapacity = old ? mask_ + 1 : 0;
  slots_ = std::make_unique<const void*[]>(capacity);
  mask_ = capacity - 1;
  shift_ = 64;
  for (std::size_t c = capacity; c > 1; c >>= 1)
    --shift_;
  for (std::size_t k = 0; k < oldCapacity; ++k) {
    if (old[k] != nullptr) slots_[Find(old[k])] = old[k];
  }
}

}  // namespace ecs
