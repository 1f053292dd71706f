/*
 * Maps keys to entities and keeps the map in step with a group. The index fills itself from the
 * present members, then subscribes, and later events become an erase, an add or both. On removal
 * the key is computed again from the event's component, so the key function must return the same
 * key for a component as it did on entry. The map holds plain pointers, and the group must outlive
 * the index.
 */
#pragma once
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "platform/ecs/EcsError.h"
#include "platform/ecs/EntityIndex.h"
#include "platform/ecs/Group.h"

namespace ecs {

namespace detail {
struct TransparentStringHash {
  using is_transparent = void;
  // The standard makes a string and a view of equal text hash alike, so a lookup by view finds the
  // stored string without building a temporary one.
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
template <class TKey>
struct IndexMapFor {
  using Hash = std::hash<TKey>;
  using Equal = std::equal_to<TKey>;
};
template <>
struct IndexMapFor<std::string> {
  using Hash = TransparentStringHash;
  using Equal = std::equal_to<>;
};
template <class TKey>
std::string KeyText(const TKey& key) {
  std::ostringstream s;
  s << key;
  return s.str();
}
}  // namespace detail

// One entity per key, following a group: an entity enters when it starts to match, moves when the
// keyed component is replaced, and leaves when it stops matching or is destroyed.
template <class TEntity, class TKey>
class PrimaryEntityIndex final : public IEntityIndex, public IGroupObserver {
 public:
  // `component` is the group event's component (null when filling from the present members).
  using KeyFunction = std::function<TKey(const TEntity& entity, const Component* component)>;

  PrimaryEntityIndex(std::string name, Group& group, KeyFunction getKey)
      : name_(std::move(name)), group_(group), getKey_(std::move(getKey)) {
    for (Entity* e : group_)
      Add(*static_cast<TEntity*>(e), nullptr);
    // Subscribing comes last: if a duplicate key throws above, the destructor does not run, and
    // the group would keep a pointer to a dead object.
    group_.AddObserver(this);
  }
  ~PrimaryEntityIndex() override { group_.RemoveObserver(this); }

  const std::string& name() const override { return name_; }

  template <class K>
  TEntity* GetEntity(const K& key) const {
    auto it = entities_.find(key);
    return it == entities_.end() ? nullptr : it->second;
  }
  std::size_t count() const { return entities_.size(); }

  void OnEntityAdded(Group&, Entity& entity, int, Component* component) override {
    Add(static_cast<TEntity&>(entity), component);
  }
  void OnEntityRemoved(Group&, Entity& entity, int, Component* component) override {
    // The component is already off the entity, so the key has to come from the event's argument.
    entities_.erase(getKey_(static_cast<TEntity&>(entity), component));
  }
  void OnEntityUpdated(Group&, Entity& entity, int, Component* previous, Component* current) override {
    auto& e = static_cast<TEntity&>(entity);
    // The old entry goes first; when the key has not changed, the add puts the entity back under
    // it.
    entities_.erase(getKey_(e, previous));
    Add(e, current);
  }

 private:
  void Add(TEntity& entity, const Component* component) {
    TKey key = getKey_(entity, component);
    auto [it, inserted] = entities_.try_emplace(std::move(key), &entity);
    // Meeting the same entity under its key is accepted; only a different one is a conflict.
    if (!inserted && it->second != &entity) {
      throw EcsError("Entity for key '" + detail::KeyText(it->first) + "' already exists!",
                     "Only one entity for a primary key is allowed.");
    }
  }

  std::string name_;
  Group& group_;
  KeyFunction getKey_;
  std::unordered_map<TKey, TEntity*, typename detail::IndexMapFor<TKey>::Hash,
                     typename detail::IndexMapFor<TKey>::Equal>
      entities_;
};

}  // namespace ecs
