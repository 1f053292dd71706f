#pragma once
#include <cstdint>
#include <vector>

#include "platform/ecs/ComponentTable.h"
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
  // A context's group counts, per component index, the observers that read replaced values (every
  // observer but a collector), so that a replace nobody reads can be assigned in place.
  Group(Matcher matcher, std::vector<int>* valueReaders, const ComponentTable* table)
      : matcher_(std::move(matcher)), valueReaders_(valueReaders), table_(table) {}
  Group(const Group&) = delete;
  Group& operator=(const Group&) = delete;

  const Matcher& matcher() const { return matcher_; }
  std::size_t count() const { return entities_.size(); }
  bool ContainsEntity(const Entity& entity) const {
    const std::uint32_t slot = entity.slot();
    return slot < positions_.size() && positions_[slot] != 0 && entities_[positions_[slot] - 1] == &entity;
  }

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
    buffer.resize(entities_.size());
    for (std::size_t k = 0; k < entities_.size(); ++k)
      buffer[k] = static_cast<TEntity*>(entities_[k]);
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

  // Calls f(entity, component) for every member, in the order of begin()/end(), with component
  // `index` (one of the matcher's all-of indices, of type TComponent) read straight from the
  // context's component table: the walk does not load the entity objects. The same rule as for
  // begin()/end() holds during the walk: f may create entities and change components, but not add
  // or remove the matcher's components.
  template <class TEntity, class TComponent, class F>
  void Each(int index, F&& f) const {
    RequireAllOf(index);
    const std::size_t n = entities_.size();
    if (table_ == nullptr) {
      for (std::size_t k = 0; k < n; ++k)
        f(*static_cast<TEntity*>(entities_[k]),
          static_cast<const TComponent&>(*entities_[k]->GetComponent(index)));
      return;
    }
    // The column is looked up per member: f may create entities, which can move the table.
    for (std::size_t k = 0; k < n; ++k)
      f(*static_cast<TEntity*>(entities_[k]),
        *static_cast<const TComponent*>(table_->column(index)[slots_[k]]));
  }

  // Observers hear events in the order they subscribed. Subscribing twice is ignored.
  void AddObserver(IGroupObserver* observer);
  void RemoveObserver(IGroupObserver* observer);

  std::string ToString() const { return "Group(" + matcher_.ToString() + ")"; }

 private:
  friend class Context;
  Entity* SingleEntity() const;
  // Context calls these when one of the matcher's components changes on an entity.
  void HandleEntity(Entity& entity, int index, Component* component);
  // Defined with the collector, which it calls directly.
  void UpdateEntity(Entity& entity, int index, Component* previous, Component* current);
  // Fills a new group without events.
  void AddSilently(Entity& entity);

  friend class Collector;
  // A collector subscribes for the events it wants and is then called directly, in its place in
  // the subscription order; subscribing again adds events.
  void AddCollector(Collector* collector, bool onAdded, bool onRemoved);

  void Insert(Entity& entity);
  void Erase(Entity& entity);
  void RequireAllOf(int index) const;
  // ContainsEntity for an entity of this group's own context, whose slot alone identifies it.
  bool HoldsSlot(std::uint32_t slot) const { return slot < positions_.size() && positions_[slot] != 0; }
  // The size for a list by entity slot that must hold `slot`: every row of the context's component table,
  // so that such lists grow only when the table does (rarely, by doubling), not with each new slot seen.
  std::size_t SlotRoom(std::uint32_t slot) const {
    const std::size_t rows = table_ != nullptr ? table_->stride() : 0;
    return rows > slot ? rows : std::size_t{slot} + 1;
  }
  void CountValueReader(int delta);
  // Calls `observerCall(observer)` for every observer but collectors, and collects the entity into
  // every collector that wants the event (`added`: an add or a replace, otherwise a removal).
  template <class ObserverCall>
  void Notify(bool added, Entity& entity, ObserverCall&& observerCall);

  struct Subscriber {
    IGroupObserver* observer;  // null once removed during a delivery
    Collector* collector;      // set for a collector, which is called directly
    bool onAdded;
    bool onRemoved;
  };

  Matcher matcher_;
  std::vector<int>* valueReaders_ = nullptr;
  const ComponentTable* table_ = nullptr;
  std::vector<Entity*> entities_;
  std::vector<std::uint32_t> slots_;  // the slot of each member, parallel to entities_
  // Position + 1 of each entity slot in entities_, 0 when absent.
  std::vector<std::uint32_t> positions_;
  std::vector<Subscriber> observers_;
  int readers_ = 0;  // subscribed observers that are not collectors
  int notifying_ = 0;
  bool observersRemoved_ = false;
};

}  // namespace ecs
