#pragma once
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/ecs/Group.h"
#include "platform/ecs/Matcher.h"
#include "platform/ecs/fwd.h"

namespace ecs {

enum class GroupEvent {
  Added,           // the entity starts to match, or one of the matcher's components is replaced
  Removed,         // the entity stops matching, also by being destroyed
  AddedOrRemoved,  // either
};

struct TriggerOnEvent {
  Matcher matcher;
  GroupEvent event = GroupEvent::Added;
};
inline TriggerOnEvent Added(Matcher m) {
  return {std::move(m), GroupEvent::Added};
}
inline TriggerOnEvent Removed(Matcher m) {
  return {std::move(m), GroupEvent::Removed};
}
inline TriggerOnEvent AddedOrRemoved(Matcher m) {
  return {std::move(m), GroupEvent::AddedOrRemoved};
}

// Collects the entities of one or more groups on the chosen events. Each entity is held once, in
// the order it was first collected, and retained until the collector is cleared.
class Collector final : public IGroupObserver {
 public:
  Collector(std::vector<std::pair<Group*, GroupEvent>> groups);
  ~Collector() override;
  Collector(const Collector&) = delete;
  Collector& operator=(const Collector&) = delete;

  // A new collector is active. Deactivating stops collecting and drops what was collected.
  void Activate();
  void Deactivate();
  bool isActive() const { return active_; }

  const std::vector<Entity*>& collectedEntities() const { return collected_; }
  std::size_t count() const { return collected_.size(); }
  bool empty() const { return collected_.empty(); }
  void ClearCollectedEntities();

  void OnEntityAdded(Group& group, Entity& entity, int index, Component* component) override;
  void OnEntityRemoved(Group& group, Entity& entity, int index, Component* component) override;
  void OnEntityUpdated(Group& group, Entity& entity, int index, Component* previous,
                       Component* current) override;

 private:
  friend class Group;
  void Collect(Entity& entity) {
    const std::uint32_t slot = entity.slot();
    if (slot < marked_.size() && marked_[slot] != 0) return;
    CollectNew(entity);
  }
  void CollectNew(Entity& entity);
  bool Wants(const Group& group, bool added) const;

  std::vector<std::pair<Group*, GroupEvent>> groups_;
  std::vector<Entity*> collected_;
  std::vector<std::uint8_t> marked_;  // by entity slot: already collected
  bool active_ = false;
};

template <class ObserverCall>
void Group::Notify(bool added, Entity& entity, ObserverCall&& observerCall) {
  if (readers_ == 0 && notifying_ == 0) {
    // Collectors only: collecting calls nothing back, so nobody subscribes or leaves meanwhile.
    for (const Subscriber& s : observers_) {
      if (added ? s.onAdded : s.onRemoved) s.collector->Collect(entity);
    }
    return;
  }
  ++notifying_;
  // Observers added during delivery hear the next event, not this one.
  const std::size_t n = observers_.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Subscriber s = observers_[i];  // a copy: an observer may subscribe another one
    if (s.collector != nullptr) {
      if (added ? s.onAdded : s.onRemoved) s.collector->Collect(entity);
    } else if (s.observer != nullptr) {
      observerCall(*s.observer);
    }
  }
  if (--notifying_ == 0 && observersRemoved_) {
    auto removed = [](const Subscriber& s) { return s.observer == nullptr; };
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(), removed), observers_.end());
    observersRemoved_ = false;
  }
}

inline void Group::UpdateEntity(Entity& entity, int index, Component* previous, Component* current) {
  if (!HoldsSlot(entity.slot())) return;
  Notify(true, entity,
         [&](IGroupObserver& o) { o.OnEntityUpdated(*this, entity, index, previous, current); });
}

}  // namespace ecs
