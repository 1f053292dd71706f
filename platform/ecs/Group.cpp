#include "platform/ecs/Group.h"

#include <algorithm>

#include "platform/ecs/EcsError.h"

namespace ecs {

bool Group::ContainsEntity(const Entity& entity) const {
  std::uint32_t slot = entity.slot();
  return slot < positions_.size() && positions_[slot] != 0 && entities_[positions_[slot] - 1] == &entity;
}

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

void Group::AddObserver(IGroupObserver* observer) {
  if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end()) {
    observers_.push_back(observer);
  }
}

void Group::RemoveObserver(IGroupObserver* observer) {
  auto it = std::find(observers_.begin(), observers_.end(), observer);
  if (it == observers_.end()) return;
  if (notifying_ > 0) {
    // Removed while an event is being delivered: blank it now, compact when delivery ends.
    *it = nullptr;
    observersRemoved_ = true;
  } else {
    observers_.erase(it);
  }
}

template <class F>
void Group::Notify(F&& call) {
  if (observers_.empty()) return;
  ++notifying_;
  // Observers added during delivery hear the next event, not this one.
  const std::size_t n = observers_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (IGroupObserver* o = observers_[i]) call(*o);
  }
  if (--notifying_ == 0 && observersRemoved_) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), nullptr), observers_.end());
    observersRemoved_ = false;
  }
}

void Group::Insert(Entity& entity) {
  std::uint32_t slot = entity.slot();
  if (slot >= positions_.size()) positions_.resize(slot + 1, 0);
  entities_.push_back(&entity);
  positions_[slot] = static_cast<std::uint32_t>(entities_.size());
}

void Group::Erase(Entity& entity) {
  std::uint32_t slot = entity.slot();
  std::uint32_t pos = positions_[slot] - 1;
  Entity* last = entities_.back();
  entities_[pos] = last;
  positions_[last->slot()] = pos + 1;
  entities_.pop_back();
  positions_[slot] = 0;
}

void Group::AddSilently(Entity& entity) {
  if (!ContainsEntity(entity) && matcher_.Matches(entity)) Insert(entity);
}

void Group::HandleEntity(Entity& entity, int index, Component* component) {
  const bool contains = ContainsEntity(entity);
  if (matcher_.Matches(entity)) {
    if (contains) return;
    Insert(entity);
    Notify([&](IGroupObserver& o) { o.OnEntityAdded(*this, entity, index, component); });
  } else if (contains) {
    Erase(entity);
    Notify([&](IGroupObserver& o) { o.OnEntityRemoved(*this, entity, index, component); });
  }
}

void Group::UpdateEntity(Entity& entity, int index, Component* previous, Component* current) {
  if (!ContainsEntity(entity)) return;
  Notify([&](IGroupObserver& o) { o.OnEntityUpdated(*this, entity, index, previous, current); });
}

}  // namespace ecs
