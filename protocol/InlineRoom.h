#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>

namespace protocol {

// Room for a container's first buffer, carved out of the same allocation as the shared object that owns the
// container: a decoded object of n keys is one allocation, not two. The room is handed out once at a time;
// a container that outgrows it moves to the heap, and a copy or a move of the container into another owner
// always lands on the heap, so the room never outlives its block.
struct InlineRoom {
  void* data = nullptr;
  std::size_t bytes = 0;
  bool inUse = false;
};

template <class T>
class InlineRoomAllocator {
 public:
  using value_type = T;
  using propagate_on_container_copy_assignment = std::false_type;
  using propagate_on_container_move_assignment = std::false_type;
  using propagate_on_container_swap = std::false_type;
  using is_always_equal = std::false_type;

  InlineRoomAllocator() = default;
  explicit InlineRoomAllocator(InlineRoom* room) : room_(room) {}
  template <class U>
  InlineRoomAllocator(const InlineRoomAllocator<U>& other) : room_(other.room_) {}

  T* allocate(std::size_t n) {
    if (room_ && !room_->inUse && n * sizeof(T) <= room_->bytes) {
      room_->inUse = true;
      return static_cast<T*>(room_->data);
    }
    return static_cast<T*>(::operator new(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t) {
    if (room_ && p == room_->data) {
      room_->inUse = false;
      return;
    }
    ::operator delete(p);
  }

  // A copy of the container is a new owner's: it starts on the heap.
  InlineRoomAllocator select_on_container_copy_construction() const { return InlineRoomAllocator(); }

  friend bool operator==(const InlineRoomAllocator& a, const InlineRoomAllocator& b) {
    return a.room_ == b.room_;
  }

 private:
  template <class>
  friend class InlineRoomAllocator;
  InlineRoom* room_ = nullptr;
};

// The allocator std::allocate_shared uses for an owner with room: one block holds the shared object (with
// its count) and then the InlineRoom with its bytes. `made` receives the room so that the owner's
// constructor, which runs on the block, can take it.
template <class T>
class WithRoomAllocator {
 public:
  using value_type = T;

  WithRoomAllocator(std::size_t roomBytes, InlineRoom** made) : roomBytes_(roomBytes), made_(made) {}
  template <class U>
  WithRoomAllocator(const WithRoomAllocator<U>& other) : roomBytes_(other.roomBytes_), made_(other.made_) {}

  T* allocate(std::size_t n) {
    const std::size_t head = RoundUp(n * sizeof(T), alignof(InlineRoom));
    const std::size_t data = RoundUp(head + sizeof(InlineRoom), alignof(std::max_align_t));
    char* block = static_cast<char*>(::operator new(data + roomBytes_));
    *made_ = ::new (block + head) InlineRoom{block + data, roomBytes_, false};
    return reinterpret_cast<T*>(block);
  }
  void deallocate(T* p, std::size_t) { ::operator delete(p); }

  friend bool operator==(const WithRoomAllocator& a, const WithRoomAllocator& b) {
    return a.roomBytes_ == b.roomBytes_;
  }

 private:
  template <class>
  friend class WithRoomAllocator;
  static constexpr std::size_t RoundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

  std::size_t roomBytes_;
  InlineRoom** made_;
};

}  // namespace protocol
