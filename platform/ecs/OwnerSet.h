#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

namespace ecs {

// The holders of one entity: an open-addressed set of identities with linear probing, kept at most
// half full, so that adding, finding and removing a holder cost the same however many there are.
class OwnerSet {
 public:
  std::size_t size() const { return size_; }
  bool contains(const void* owner) const { return size_ > 0 && slots_[Find(owner)] == owner; }
  // False when the owner is already in the set.
  bool insert(const void* owner) {
    if ((size_ + 1) * 2 > mask_ + 1) Grow();
    const std::size_t i = Find(owner);
    if (slots_[i] == owner) return false;
    slots_[i] = owner;
    ++size_;
    return true;
  }
  // False when the owner is not in the set.
  bool erase(const void* owner) {
    if (size_ == 0) return false;
    const std::size_t hole = Find(owner);
    if (slots_[hole] != owner) return false;
    EraseAt(hole);
    return true;
  }

 private:
  std::size_t Home(const void* owner) const {
    return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(owner) * 0x9e3779b97f4a7c15ull) >>
                                    shift_);
  }
  // The position of `owner`, or of the empty slot where it would go.
  std::size_t Find(const void* owner) const {
    std::size_t i = Home(owner);
    while (slots_[i] != nullptr && slots_[i] != owner)
      i = (i + 1) & mask_;
    return i;
  }
  void EraseAt(std::size_t hole);
  void Grow();

  std::unique_ptr<const void*[]> slots_;
  std::size_t mask_ = 0;  // capacity - 1 (capacity is a power of two)
  unsigned shift_ = 64;   // 64 - log2(capacity)
  std::size_t size_ = 0;
};

}  // namespace ecs
