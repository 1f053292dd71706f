/*
 * Changes an entity's components and reports each change to the owning context, which passes it on
 * to the groups. A change first updates the cell, the component count and the presence bit, then
 * notifies, and only then returns the displaced component to its pool, so observers meet a
 * consistent entity and a readable old value. Replacing and removing share ReplaceUnchecked; the
 * public entry points do the checks before it. Whole-entity walks follow the presence bits, so
 * cells and bits must agree at all times.
 */
#include "platform/ecs/Entity.h"

#include <bit>

#include "platform/ecs/Context.h"
#include "platform/ecs/EcsError.h"

namespace ecs {

Entity::~Entity() = default;

// The presence words start at zero, one per 64 indices rounded up, so 70 components take two
// words. The cells cannot be reached until Locate has set the row.
void Entity::Initialize(Context* context, std::uint32_t slot, int totalComponents) {
  context_ = context;
  slot_ = slot;
  totalComponents_ = totalComponents;
  present_ = std::make_unique<std::uint64_t[]>(PresentWords());
}

void Entity::Fail(const char* verb, const char* preposition, int index, const char* hint) const {
  throw EcsError(std::string("Cannot ") + verb + " component '" +
                     context_->contextInfo().componentNames[index] + "' " + preposition + " " + ToString() +
                     "!",
                 hint);
}

template <class F>
void Entity::ForEachPresent(F&& f) const {
  for (std::size_t w = 0, n = PresentWords(); w < n; ++w) {
    // Works on a copy of the word, clearing the lowest set bit each round: 0b1010 yields index 1,
    // then 3. Changes that f makes to the same word are therefore not seen.
    for (std::uint64_t bits = present_[w]; bits != 0; bits &= bits - 1)
      f(static_cast<int>(w * 64) + std::countr_zero(bits));
  }
}

void Entity::FailGet(int index) const {
  Fail("get", "from", index, "You should check if an entity has the component before getting it.");
}

std::vector<int> Entity::GetComponentIndices() const {
  std::vector<int> out;
  ForEachPresent([&out](int i) { out.push_back(i); });
  return out;
}

std::vector<Component*>& Entity::GetComponentPool(int index) {
  return context_->GetComponentPool(index);
}

void Entity::AddComponent(int index, Component* component) {
  if (!enabled_) {
    // The caller has already handed the component over, so it goes back to the pool before the
    // throw.
    Recycle(index, component);
    Fail("add", "to", index, "The entity has been destroyed; it cannot be changed any more.");
  }
  if (Cell(index) != nullptr) {
    Recycle(index, component);
    Fail("add", "to", index,
         "You should check if an entity already has the component before adding it or use "
         "entity.ReplaceComponent().");
  }
  // Cell, count and bit are all set before the context hears of it, because groups match against
  // the entity's new state. Index 70 sets bit 6 of word 1.
  Cell(index) = component;
  ++componentCount_;
  present_[static_cast<std::size_t>(index) / 64] |= std::uint64_t{1} << (index % 64);
  context_->OnComponentAdded(*this, index, component);
}

void Entity::ReplaceComponent(int index, Component* component) {
  if (!enabled_) {
    Recycle(index, component);
    Fail("replace", "on", index, "The entity has been destroyed; it cannot be changed any more.");
  }
  if (Cell(index) != nullptr) {
    ReplaceUnchecked(index, component);
  } else if (component != nullptr) {
    AddComponent(index, component);
  }
}

// Does not look at enabled_, so RemoveAllComponents can still empty an entity already marked
// disabled. The cell must be filled: on an empty one, neither the count nor the bit would be
// raised.
void Entity::ReplaceUnchecked(int index, Component* component) {
  Component* previous = Cell(index);
  if (component == previous) {
    // The same object again still counts as a change for groups and collectors.
    context_->OnComponentReplaced(*this, index, previous, component);
    // Leaves before the recycling below, which would put a component still in use into the pool.
    return;
  }
  Cell(index) = component;
  if (component != nullptr) {
    context_->OnComponentReplaced(*this, index, previous, component);
  } else {
    --componentCount_;
    present_[static_cast<std::size_t>(index) / 64] &= ~(std::uint64_t{1} << (index % 64));
    context_->OnComponentRemoved(*this, index, previous);
  }
  // Comes last, since an observer that creates a component during the notification could otherwise
  // be given the very object it is reading as the previous value.
  Recycle(index, previous);
}

void Entity::RemoveComponent(int index) {
  if (!enabled_) {
    Fail("remove", "from", index, "The entity has been destroyed; it cannot be changed any more.");
  }
  if (Cell(index) == nullptr) {
    Fail("remove", "from", index, "You should check if an entity has the component before removing it.");
  }
  ReplaceUnchecked(index, nullptr);
}

void Entity::RemoveAllComponents() {
  // In ascending index order; each removal clears its bit before the next one is looked for.
  for (std::size_t w = 0, n = PresentWords(); w < n; ++w) {
    // The word is read afresh each round, so a component that an observer has removed meanwhile is
    // not removed twice.
    while (present_[w] != 0) {
      const int index = static_cast<int>(w * 64) + std::countr_zero(present_[w]);
      ReplaceUnchecked(index, nullptr);
    }
  }
}

void Entity::SetFlag(int index, bool value, Component& shared) {
  // This comes before any enabled check: clearing an absent flag on a destroyed entity returns
  // quietly, while a real change throws in the calls below.
  if (value == (Cell(index) != nullptr)) return;
  if (value) {
    std::vector<Component*>& pool = context_->GetComponentPool(index);
    Component* c = &shared;
    if (!pool.empty()) {
      c = pool.back();
      pool.pop_back();
    }
    AddComponent(index, c);
  } else {
    RemoveComponent(index);
  }
}

void Entity::Recycle(int index, Component* component) {
  if (component == nullptr) return;
  if (context_->IsFlag(index)) return;  // the shared flag instance belongs to the entity type
  context_->GetComponentPool(index).push_back(component);
}

void Entity::Destroy() {
  if (!enabled_) {
    throw EcsError("Cannot destroy " + ToString() + "!", "The entity has already been destroyed.");
  }
  context_->DestroyEntity(*this);
}

void Entity::FailRetain() const {
  throw EcsError("Cannot retain " + ToString() + "! It is already retained by this owner.",
                 "An owner retains an entity once and releases it once.");
}

void Entity::FailRelease() const {
  throw EcsError("Cannot release " + ToString() + "! It is not retained by this owner.",
                 "An owner releases only what it retained.");
}

void Entity::Released() {
  context_->OnEntityReleased(*this);
}

// Gives the creation index and the component names in ascending index order, such as Entity_7(A,
// B), or Entity_7() when there are none.
std::string Entity::ToString() const {
  std::string s = "Entity_" + std::to_string(creationIndex_) + "(";
  bool first = true;
  ForEachPresent([&](int i) {
    if (!first) s += ", ";
    s += context_->contextInfo().componentNames[i];
    first = false;
  });
  return s + ")";
}

}  // namespace ecs
