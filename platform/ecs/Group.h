#pragma once
#include <cstdint>
#include <vector>

#include "platform/ecs/Entity.h"
#include "platform/ecs/Matcher.h"
#include "platform/ecs/fwd.h"

namespace ecs {

// Hears a group's membership changes. `component` is the component whose change caused the event:
// the one added, or the one removed (already gone from the entity, still readable during the call).
class IGroupObserver {
 public:
  virtual ~IGroupObserver() = default;
  // The entity started to match.
  virtual void OnEntityAdded(Group& group, Entity& entity, int index, Component* component) = 0;
  // The entity stopped matching (a component was removed, or the entity is being destroyed).
  virtual void OnEntityRemoved(Group& group, Entity& entity, int index, Component* component) = 0;
  // The entity matches and one of the matcher's components was replaced (also by an equal value).
  virtual void OnEntityUpdated(Group& group, Entity& entity, int index, Component* previous,
                               Component* current) = 0;
};

// The live set of a context's entities that match one matcher. A context makes one group per
// distinct matcher and keeps it for its whole life. Groups promise no order.
class Group {
 public:
  explicit Group(Matcher matcher) : matcher_(std::move(matcher)) {}
  Group(const Group&) = delete;
  Group& operator=(const Group&) = delete;

  const Matcher& matcher() const { return matcher_; }
  std::size_t count() const { return entities_.size(); }
  bool ContainsEntity(const Entity& entity) const;

  // A snapshot: later changes to the group do not touch it.
  template <class TEntity = Entity>
  std::vector<TEntity*> GetEntities() const {
    std::vector<TEntity*> out;
    GetEntities(out);
    return out;
  }
  // Fills the caller's buffer (cleared first) and returns it; no allocation once it has grown.
  template <class TEntity>
  std::vector<TEntity*>& GetEntities(std::vector<TEntity*>& buffer) const {
    buffer.clear();
    for (Entity* e : entities_)
      buffer.push_back(static_cast<TEntity*>(e));
    return buffer;
  }
  // None, the one entity, or an error when the group holds more than one.
  template <class TEntity = Entity>
  TEntity* GetSingleEntity() const {
    return static_cast<TEntity*>(SingleEntity());
  }

  // Direct enumeration of the live set: do not add or remove matching components while iterating.
  auto begin() const { return entities_.begin(); }
  auto end() const { return entities_.end(); }

  // Observers hear events in the order they subscribed. Subscribing twice is ignored.
  void AddObserver(IGroupObserver* observer);
  void RemoveObserver(IGroupObserver* observer);

  std::string ToString() const { return "Group(" + matcher_.ToString() + ")"; }

 private:
  friend class Context;
  Entity* SingleEntity() const;
  // Context calls these when one of the matcher's components changes on an entity.
  void HandleEntity(Entity& entity, int index, Component* component);
  void UpdateEntity(Entity& entity, int index, Component* previous, Component* current);
  // Fills a new group without events.
  void AddSilently(Entity& entity);

  void Insert(Entity& entity);
  void Erase(Entity& entity);
  template <class F>
  void Notify(F&& call);

  Matcher matcher_;
  std::vector<Entity*> entities_;
  // Position + 1 of each entity slot in entities_, 0 when absent.
  std::vector<std::uint32_t> positions_;
  std::vector<IGroupObserver*> observers_;
  int notifying_ = 0;
  bool observersRemoved_ = false;
};

}  // namespace ecs
