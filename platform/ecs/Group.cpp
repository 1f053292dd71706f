/*
 * Keeps the set of entities that match one matcher and tells observers when membership changes.
 * Members sit in a dense array, with a table by entity slot giving each one's position plus one,
 * so lookup, insertion and removal need no search. Collectors and other observers share one
 * subscriber list, but only the others count as readers of replaced values, which decides whether
 * entities may assign components in place.
 */
#include "platform/ecs/Group.h"

#include <algorithm>

#include "platform/ecs/Collector.h"
#include "platform/ecs/EcsError.h"

namespace ecs {

Entity* Group::SingleEntity() const {
  if (entities_.empty()) return nullptr;
  if (entities_.size() == 1) return entities_.front();
  std::string list;
  for (Entity* e : entities_)
    list += "\n" + e->ToString();
  throw EcsError("Cannot get the single entity from " + ToString() + "!\nGroup contains " +
                     std::to_string(entities_.size()) + " entities:" + list,
                 "Make sure there is only one entity before asking a group for its single entity.");
}

void Group::RequireAllOf(int index) const {
  const std::vector<int>& allOf = matcher_.allOfIndices();
  if (std::find(allOf.begin(), allOf.end(), index) != allOf.end()) return;
  throw EcsError("Cannot walk " + ToString() + " reading component " + std::to_string(index) + "!",
                 "Only a component every member has (one of the matcher's all-of components) can be read.");
}

// A second subscription is ignored, so an observer is counted as a reader only once and a single
// removal undoes it.
void Group::AddObserver(IGroupObserver* observer) {
  auto same = [observer](const Subscriber& s) { return s.observer == observer; };
  if (std::find_if(observers_.begin(), observers_.end(), same) != observers_.end()) return;
  observers_.push_back({observer, nullptr, true, true});
  CountValueReader(1);
}

// A collector with several triggers on this group keeps one entry whose flags are merged: Added
// followed by Removed listens to both.
void Group::AddCollector(Collector* collector, bool onAdded, bool onRemoved) {
  auto same = [collector](const Subscriber& s) { return s.observer == collector; };
  auto it = std::find_if(observers_.begin(), observers_.end(), same);
  if (it == observers_.end()) {
    observers_.push_back({collector, collector, onAdded, onRemoved});
  } else if (it->collector != nullptr) {
    it->onAdded = it->onAdded || onAdded;
    it->onRemoved = it->onRemoved || onRemoved;
  }
}

void Group::RemoveObserver(IGroupObserver* observer) {
  auto same = [observer](const Subscriber& s) { return s.observer == observer; };
  auto it = std::find_if(observers_.begin(), observers_.end(), same);
  if (it == observers_.end()) return;
  // Tested before the entry is blanked or erased, while it still tells a collector from a reader.
  if (it->collector == nullptr) CountValueReader(-1);
  if (notifying_ > 0) {
    // Removed while an event is being delivered: blank it now, compact when delivery ends.
    *it = Subscriber{nullptr, nullptr, false, false};
    observersRemoved_ = true;
  } else {
    observers_.erase(it);
  }
}

void Group::CountValueReader(int delta) {
  readers_ += delta;
  if (valueReaders_ == nullptr) return;
  for (int index : matcher_.indices())
    (*valueReaders_)[static_cast<std::size_t>(index)] += delta;
}

// Zero means absent, which is also what growing the table fills in. A third member with slot 7
// gives positions_[7] = 3.
void Group::Insert(Entity& entity) {
  std::uint32_t slot = entity.slot();
  if (slot >= positions_.size()) positions_.resize(SlotRoom(slot), 0);
  entities_.push_back(&entity);
  slots_.push_back(slot);
  positions_[slot] = static_cast<std::uint32_t>(entities_.size());
}

// Fills the gap with the last member, so member order is not kept: erasing A from A, B, C leaves
// C, B.
void Group::Erase(Entity& entity) {
  std::uint32_t slot = entity.slot();
  std::uint32_t pos = positions_[slot] - 1;
  Entity* last = entities_.back();
  entities_[pos] = last;
  slots_[pos] = last->slot();
  positions_[last->slot()] = pos + 1;
  entities_.pop_back();
  slots_.pop_back();
  // Must come last: when the entity is itself the last member, the move above has just written its
  // position again.
  positions_[slot] = 0;
}

void Group::AddSilently(Entity& entity) {
  if (!ContainsEntity(entity) && matcher_.Matches(entity)) Insert(entity);
}

// The matcher's answer against current membership decides, not the kind of change, so a removal
// that makes an entity match inserts it. Membership is updated before observers run.
void Group::HandleEntity(Entity& entity, int index, Component* component) {
  const bool contains = ContainsEntity(entity);
  if (matcher_.Matches(entity)) {
    if (contains) return;
    Insert(entity);
    Notify(true, entity, [&](IGroupObserver& o) { o.OnEntityAdded(*this, entity, index, component); });
  } else if (contains) {
    Erase(entity);
    Notify(false, entity, [&](IGroupObserver& o) { o.OnEntityRemoved(*this, entity, index, component); });
  }
}

}  // namespace ecs
