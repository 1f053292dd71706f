/*
 * Turns group events into a list of entities to be handled later. Events come in through
 * Group::Notify, which calls Collect directly, or through the observer callbacks, which ask Wants
 * first. Either way CollectNew marks the slot, retains the entity and appends it, and clearing
 * undoes all three.
 */
#include "platform/ecs/Collector.h"

namespace ecs {

Collector::Collector(std::vector<std::pair<Group*, GroupEvent>> groups) : groups_(std::move(groups)) {
  Activate();
}

Collector::~Collector() {
  Deactivate();
}

void Collector::Activate() {
  for (auto& [group, event] : groups_)
    group->AddCollector(this, event != GroupEvent::Removed, event != GroupEvent::Added);
  active_ = true;
}

void Collector::Deactivate() {
  for (auto& [group, event] : groups_)
    group->RemoveObserver(this);
  active_ = false;
  ClearCollectedEntities();
}

void Collector::ClearCollectedEntities() {
  if (collected_.empty()) return;
  // Unmark everything first: a release can hand the entity object back for reuse.
  for (Entity* e : collected_)
    marked_[e->slot()] = 0;
  for (Entity* e : collected_)
    e->Release(this);
  collected_.clear();
}

bool Collector::Wants(const Group& group, bool added) const {
  for (const auto& [g, event] : groups_) {
    if (g != &group) continue;
    if (event == GroupEvent::AddedOrRemoved) return true;
    // Both sides false also counts as a match: a Removed subscription asked about a removal
    // compares false with false.
    if ((event == GroupEvent::Added) == added) return true;
  }
  return false;
}

void Collector::CollectNew(Entity& entity) {
  std::uint32_t slot = entity.slot();
  // Growing keeps earlier marks and adds zeros; without groups, slot 5 gives six cells.
  if (slot >= marked_.size())
    marked_.resize(groups_.empty() ? std::size_t{slot} + 1 : groups_.front().first->SlotRoom(slot), 0);
  marked_[slot] = 1;
  entity.Retain(this);
  collected_.push_back(&entity);
}

void Collector::OnEntityAdded(Group& group, Entity& entity, int, Component*) {
  if (Wants(group, true)) Collect(entity);
}

void Collector::OnEntityRemoved(Group& group, Entity& entity, int, Component*) {
  if (Wants(group, false)) Collect(entity);
}

// A replaced component counts as an addition, so a collector that wants only removals ignores it.
void Collector::OnEntityUpdated(Group& group, Entity& entity, int, Component*, Component*) {
  if (Wants(group, true)) Collect(entity);
}

}  // namespace ecs
