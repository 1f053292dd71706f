/*
 * Owns a context's entities, groups, entity indices and component pools, and passes component
 * changes to the groups listed under the changed index. Entity objects stay in slots_ until the
 * context goes and are reused: CreateEntity takes one from reusable_ or makes a new one,
 * DestroyEntity gives up the context's own reference, and OnEntityReleased makes the object
 * available again. Meanwhile entities_ lists the live ones, livePositions_ finds them there by
 * slot, and retained_ counts destroyed entities that someone still holds.
 */
#include "platform/ecs/Context.h"

#include "platform/ecs/EntityIndex.h"

namespace ecs {

Context::Context(int totalComponents, int startCreationIndex, ContextInfo info, EntityFactory factory,
                 ReferenceCounting)
    : totalComponents_(totalComponents),
      startCreationIndex_(startCreationIndex),
      creationIndex_(startCreationIndex),
      info_(std::move(info)),
      factory_(std::move(factory)),
      pools_(static_cast<std::size_t>(totalComponents)),
      groupsForIndex_(static_cast<std::size_t>(totalComponents)),
      valueReaders_(static_cast<std::size_t>(totalComponents), 0),
      table_(totalComponents) {
  if (static_cast<int>(info_.componentNames.size()) != totalComponents ||
      static_cast<int>(info_.flagComponents.size()) != totalComponents) {
    throw EcsError("Context '" + info_.name + "' was given " + std::to_string(info_.componentNames.size()) +
                       " component names for " + std::to_string(totalComponents) + " components!",
                   "The context info must describe every component index.");
  }
}

Context::~Context() {
  // Indices observe groups; drop them before the groups go.
  indices_.clear();
  for (auto& entity : slots_) {
    for (int i = 0; i < totalComponents_; ++i) {
      Component* c = entity->Cell(i);
      if (c != nullptr && !IsFlag(i)) delete c;
      entity->Cell(i) = nullptr;
    }
  }
  // The loop above freed the components still on entities; the spare ones in the pools are raw
  // pointers too and need their own pass.
  ClearComponentPools();
}

Entity* Context::CreateEntity() {
  Entity* entity;
  if (!reusable_.empty()) {
    entity = reusable_.back();
    reusable_.pop_back();
  } else {
    std::unique_ptr<Entity> made = factory_();
    const auto slot = static_cast<std::uint32_t>(slots_.size());
    made->Initialize(this, slot, totalComponents_);
    // Growing the table moves its cells, so entities made earlier must be pointed at the new ones.
    // Slot 0 makes 64 rows, and slot 64 doubles them to 128.
    if (table_.Reserve(slot)) {
      for (auto& other : slots_)
        other->Locate(table_);
    }
    made->Locate(table_);
    entity = made.get();
    slots_.push_back(std::move(made));
    livePositions_.push_back(0);
  }
  entity->Reactivate(creationIndex_++);
  entity->Retain(this);
  entities_.push_back(entity);
  // Positions are stored one above the index, which leaves 0 to mean "not live": the first entity
  // gets 1.
  livePositions_[entity->slot()] = static_cast<std::uint32_t>(entities_.size());
  return entity;
}

bool Context::HasEntity(const Entity& entity) const {
  std::uint32_t slot = entity.slot();
  return &entity.context() == this && slot < livePositions_.size() && livePositions_[slot] != 0;
}

// The entity must be live in this context, because its stored position is used unchecked. Removal
// moves the last live entity into the gap, so the order of entities_ changes: destroying A in [A,
// B, C] leaves [C, B], with C at stored position 1.
void Context::DestroyEntity(Entity& entity) {
  // Leave the live list first, so that observers of the removals see a context without it.
  std::uint32_t pos = livePositions_[entity.slot()] - 1;
  Entity* last = entities_.back();
  entities_[pos] = last;
  livePositions_[last->slot()] = pos + 1;
  entities_.pop_back();
  // This has to follow the move above: when the entity is itself the last one, that step has just
  // written its old position back.
  livePositions_[entity.slot()] = 0;

  entity.enabled_ = false;
  entity.RemoveAllComponents();
  // Tells OnEntityReleased that this release is the context's own, so that it leaves retained_
  // alone; the entity has not been counted there.
  releasingOwn_ = true;
  entity.Release(this);
  releasingOwn_ = false;
  // Held by a collector or a system: it comes back when the last holder releases it.
  if (entity.retainCount() > 0) ++retained_;
}

void Context::OnEntityReleased(Entity& entity) {
  // An entity destroyed while a collector holds it raises retained_ to 1; the collector's later
  // release brings it back to 0 and frees the slot for reuse.
  if (!releasingOwn_) --retained_;
  reusable_.push_back(&entity);
}

void Context::DestroyAllEntities() {
  // The list is read afresh on each pass, so entities that observers create during the destruction
  // are destroyed as well.
  while (!entities_.empty())
    entities_.back()->Destroy();
  if (retained_ > 0) {
    throw EcsError("Context '" + info_.name + "' still has " + std::to_string(retained_) +
                       " retained entities after destroying all entities!",
                   "Did you release all entities? Deactivate and clear the reactive systems and "
                   "collectors that hold them before destroying all entities.");
  }
}

// If entities are still retained, DestroyAllEntities throws and the creation index is not reset.
void Context::Reset() {
  DestroyAllEntities();
  ResetCreationIndex();
}

Group& Context::GetGroup(const Matcher& matcher) {
  auto it = groups_.find(matcher);
  if (it != groups_.end()) return *it->second;
  auto group = std::make_unique<Group>(matcher, &valueReaders_, &table_);
  // The new group has no observers yet, so entities that already match reach no collector; only
  // later changes do.
  for (Entity* e : entities_)
    group->AddSilently(*e);
  // Taken before the move below empties the pointer. The group itself stays at the same address,
  // which lets groupsForIndex_ and callers keep referring to it.
  Group& ref = *group;
  groups_.emplace(matcher, std::move(group));
  for (int index : matcher.indices())
    groupsForIndex_[index].push_back(&ref);
  return ref;
}

std::unique_ptr<Collector> Context::CreateCollector(const Matcher& matcher, GroupEvent event) {
  return std::make_unique<Collector>(std::vector<std::pair<Group*, GroupEvent>>{{&GetGroup(matcher), event}});
}

std::unique_ptr<Collector> Context::CreateCollector(std::initializer_list<TriggerOnEvent> triggers) {
  std::vector<std::pair<Group*, GroupEvent>> groups;
  for (const TriggerOnEvent& t : triggers)
    groups.emplace_back(&GetGroup(t.matcher), t.event);
  return std::make_unique<Collector>(std::move(groups));
}

// Takes ownership; a duplicate name throws, and the rejected index is destroyed with the
// parameter.
void Context::AddEntityIndex(std::unique_ptr<IEntityIndex> index) {
  const std::string name = index->name();
  if (indices_.contains(name)) {
    throw EcsError("Cannot add entity index '" + name + "' to context '" + info_.name + "'!",
                   "An entity index with this name has already been added.");
  }
  indices_.emplace(name, std::move(index));
}

IEntityIndex& Context::GetEntityIndex(std::string_view name) {
  auto it = indices_.find(name);
  if (it == indices_.end()) {
    throw EcsError("Cannot get entity index '" + std::string(name) + "' from context '" + info_.name + "'!",
                   "No entity index with this name has been added.");
  }
  return *it->second;
}

void Context::ClearComponentPools() {
  for (int i = 0; i < totalComponents_; ++i)
    ClearComponentPool(i);
}

// Frees only spare components; those on entities are untouched.
void Context::ClearComponentPool(int index) {
  if (!IsFlag(index)) {
    for (Component* c : pools_[index])
      delete c;
  }
  pools_[index].clear();
}

void Context::OnComponentAdded(Entity& entity, int index, Component* component) {
  // By position: a group made while an event is delivered joins the list without breaking the loop.
  const std::vector<Group*>& groups = groupsForIndex_[index];
  // The count is read once, so a group made during delivery does not get this event; GetGroup has
  // already filled it from the live entities.
  for (std::size_t i = 0, n = groups.size(); i < n; ++i)
    groups[i]->HandleEntity(entity, index, component);
}

// Groups hear of a removal in the same order as of an addition: the order in which GetGroup listed
// them.
void Context::OnComponentRemoved(Entity& entity, int index, Component* component) {
  // By position: a group made while an event is delivered joins the list without breaking the loop.
  const std::vector<Group*>& groups = groupsForIndex_[index];
  for (std::size_t i = 0, n = groups.size(); i < n; ++i)
    groups[i]->HandleEntity(entity, index, component);
}

}  // namespace ecs
