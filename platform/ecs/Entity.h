#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ecs/Component.h"
#include "platform/ecs/ComponentTable.h"
#include "platform/ecs/OwnerSet.h"
#include "platform/ecs/fwd.h"

namespace ecs {

// An entity: one slot per component index of its context, each empty or holding one component.
// Entities are made by their context, never directly; after Destroy() the entity object goes back
// to the context once every holder (collector, reactive system) has released it, and is reused.
class Entity {
 public:
  virtual ~Entity();
  Entity(const Entity&) = delete;
  Entity& operator=(const Entity&) = delete;

  Context& context() const { return *context_; }
  int creationIndex() const { return creationIndex_; }
  // Dense number of this entity object within its context; kept when the object is reused.
  std::uint32_t slot() const { return slot_; }
  bool isEnabled() const { return enabled_; }
  int totalComponents() const { return totalComponents_; }
  int componentCount() const { return componentCount_; }

  bool HasComponent(int index) const { return Cell(index) != nullptr; }
  // Throws when the entity does not have the component.
  Component* GetComponent(int index) const {
    Component* c = Cell(index);
    if (c == nullptr) [[unlikely]]
      FailGet(index);
    return c;
  }
  std::vector<int> GetComponentIndices() const;

  // A component object for `index`, from the context's pool for that index or newly made.
  template <class T>
  T* CreateComponent(int index);
  std::vector<Component*>& GetComponentPool(int index);
  // For a generated ReplaceX: the present component, to be assigned in place, when no observer of
  // a group over `index` reads replaced values (only collectors hear them); otherwise null, and the
  // replace takes a pooled component so that observers see the previous and the new value.
  template <class T>
  T* AssignableComponent(int index);
  // Tells the groups over `index` that its present component was assigned in place: a replace.
  inline void ReplacedInPlace(int index, Component* component);

  // Adding a present component, or removing or reading a missing one, throws.
  void AddComponent(int index, Component* component);
  // Replaces the present component or adds it when there is none; null removes it when present.
  void ReplaceComponent(int index, Component* component);
  void RemoveComponent(int index);
  void RemoveAllComponents();

  // Sets or clears a flag component. `shared` is the entity type's one instance for that flag,
  // used when the pool is empty. Setting the present state does nothing.
  void SetFlag(int index, bool value, Component& shared);

  // Removes every component (groups and collectors hear each removal) and hands the entity back.
  void Destroy();

  // Owner-tracking reference counting: each holder retains under its own identity, once.
  void Retain(const void* owner) {
    if (!owners_.insert(owner)) [[unlikely]]
      FailRetain();
  }
  void Release(const void* owner) {
    if (!owners_.erase(owner)) [[unlikely]]
      FailRelease();
    if (owners_.size() == 0) Released();
  }
  int retainCount() const { return static_cast<int>(owners_.size()); }
  bool IsRetainedBy(const void* owner) const { return owners_.contains(owner); }

  std::string ToString() const;

 protected:
  Entity() = default;

 private:
  friend class Context;
  void Initialize(Context* context, std::uint32_t slot, int totalComponents);
  // Points the entity at its row of the context's table (again after the table grew).
  void Locate(const ComponentTable& table) {
    row_ = table.row(slot_);
    stride_ = table.stride();
  }
  Component*& Cell(int index) const { return row_[static_cast<std::size_t>(index) * stride_]; }
  void Reactivate(int creationIndex) {
    creationIndex_ = creationIndex;
    enabled_ = true;
  }
  void ReplaceUnchecked(int index, Component* component);
  void Recycle(int index, Component* component);
  [[noreturn]] void FailGet(int index) const;
  [[noreturn]] void FailRetain() const;
  [[noreturn]] void FailRelease() const;
  void Released();
  std::size_t PresentWords() const { return (static_cast<std::size_t>(totalComponents_) + 63) / 64; }
  template <class F>
  void ForEachPresent(F&& f) const;
  [[noreturn]] void Fail(const char* verb, const char* preposition, int index, const char* hint) const;

  Context* context_ = nullptr;
  Component** row_ = nullptr;  // this entity's cells in the context's table, one per stride_
  std::size_t stride_ = 0;
  // One bit per component index that is present, so that whole-entity walks skip empty columns.
  std::unique_ptr<std::uint64_t[]> present_;
  OwnerSet owners_;
  std::uint32_t slot_ = 0;
  int totalComponents_ = 0;
  int creationIndex_ = 0;
  int componentCount_ = 0;
  bool enabled_ = false;
};

}  // namespace ecs
