#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/ecs/Collector.h"
#include "platform/ecs/Component.h"
#include "platform/ecs/EcsError.h"
#include "platform/ecs/Entity.h"
#include "platform/ecs/Group.h"
#include "platform/ecs/Matcher.h"
#include "platform/ecs/fwd.h"

namespace ecs {

enum class ReferenceCounting {
  // Each holder retains under its own identity; retaining twice or releasing without holding throws.
  OwnerTracking,
};

// Makes entity objects of the context's entity type.
using EntityFactory = std::function<std::unique_ptr<Entity>()>;

// A context owns its entities, their component pools, its groups and its entity indices.
class Context {
 public:
  Context(int totalComponents, int startCreationIndex, ContextInfo info, EntityFactory factory,
          ReferenceCounting referenceCounting = ReferenceCounting::OwnerTracking);
  virtual ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  const std::string& name() const { return info_.name; }
  const ContextInfo& contextInfo() const { return info_; }
  int totalComponents() const { return totalComponents_; }
  std::string ToString() const { return info_.name; }

  Entity* CreateEntity();
  bool HasEntity(const Entity& entity) const;
  std::size_t count() const { return entities_.size(); }
  // A snapshot of every live entity.
  std::vector<Entity*> GetEntities() const { return entities_; }
  // Destroys every entity; throws afterwards when some of them are still held by an owner.
  void DestroyAllEntities();

  // The same group object for equal matchers, filled with the matching entities when first made.
  Group& GetGroup(const Matcher& matcher);
  std::vector<Entity*> GetEntities(const Matcher& matcher) { return GetGroup(matcher).GetEntities(); }

  std::unique_ptr<Collector> CreateCollector(const Matcher& matcher, GroupEvent event = GroupEvent::Added);
  std::unique_ptr<Collector> CreateCollector(std::initializer_list<TriggerOnEvent> triggers);

  void AddEntityIndex(std::unique_ptr<IEntityIndex> index);
  IEntityIndex& GetEntityIndex(std::string_view name);

  int creationIndex() const { return creationIndex_; }
  void ResetCreationIndex() { creationIndex_ = startCreationIndex_; }
  void ClearComponentPools();
  void ClearComponentPool(int index);
  std::vector<Component*>& GetComponentPool(int index) { return pools_[index]; }
  // Destroys every entity and resets the creation index.
  void Reset();

  std::size_t reusableEntitiesCount() const { return reusable_.size(); }
  std::size_t retainedEntitiesCount() const { return retained_; }

 private:
  friend class Entity;
  void OnComponentAdded(Entity& entity, int index, Component* component);
  void OnComponentRemoved(Entity& entity, int index, Component* component);
  void OnComponentReplaced(Entity& entity, int index, Component* previous, Component* current);
  void DestroyEntity(Entity& entity);
  void OnEntityReleased(Entity& entity);
  bool IsFlag(int index) const { return info_.flagComponents[index]; }

  int totalComponents_;
  int startCreationIndex_;
  int creationIndex_;
  ContextInfo info_;
  EntityFactory factory_;

  std::vector<std::unique_ptr<Entity>> slots_;  // every entity object ever made, by slot
  std::vector<Entity*> entities_;               // live entities
  std::vector<std::uint32_t> livePositions_;    // position + 1 in entities_, by slot
  std::vector<Entity*> reusable_;
  std::size_t retained_ = 0;  // destroyed but still held
  bool releasingOwn_ = false;

  std::vector<std::vector<Component*>> pools_;
  std::unordered_map<Matcher, std::unique_ptr<Group>, MatcherHash> groups_;
  std::vector<std::vector<Group*>> groupsForIndex_;  // in group creation order
  // Per index: observers (other than collectors) of the groups over it, who read replaced values.
  std::vector<int> valueReaders_;
  ComponentTable table_;
  std::map<std::string, std::unique_ptr<IEntityIndex>, std::less<>> indices_;
};

inline void Context::OnComponentReplaced(Entity& entity, int index, Component* previous, Component* current) {
  // By position: a group made while an event is delivered joins the list without breaking the loop.
  const std::vector<Group*>& groups = groupsForIndex_[static_cast<std::size_t>(index)];
  for (std::size_t i = 0, n = groups.size(); i < n; ++i)
    groups[i]->UpdateEntity(entity, index, previous, current);
}

template <class T>
T* Entity::AssignableComponent(int index) {
  Component* present = Cell(index);
  if (present != nullptr && enabled_ && context_->valueReaders_[static_cast<std::size_t>(index)] == 0) {
    return static_cast<T*>(present);
  }
  return nullptr;
}

inline void Entity::ReplacedInPlace(int index, Component* component) {
  // Still a change for groups and collectors.
  context_->OnComponentReplaced(*this, index, component, component);
}

template <class T>
T* Entity::CreateComponent(int index) {
  std::vector<Component*>& pool = context_->GetComponentPool(index);
  if (pool.empty()) return new T();
  Component* c = pool.back();
  pool.pop_back();
  return static_cast<T*>(c);
}

}  // namespace ecs
