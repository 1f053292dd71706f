#pragma once
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/ecs/Collector.h"
#include "platform/ecs/Systems.h"

namespace ecs {

namespace detail {
template <class TEntity>
TEntity* EntityAs(Entity* e) {
  if constexpr (std::is_base_of_v<Entity, TEntity>) {
    return static_cast<TEntity*>(e);
  } else {
    return dynamic_cast<TEntity*>(e);
  }
}
template <class TEntity>
Entity* AsEntity(TEntity* e) {
  if constexpr (std::is_base_of_v<Entity, TEntity>) {
    return e;
  } else {
    return dynamic_cast<Entity*>(e);
  }
}

// Takes the collected entities that pass `filter` into `buffer`, retaining them for the pass, and
// clears the collectors; `Release` undoes the retention even when execution throws.
template <class TEntity, class Filter>
void Gather(Collector& collector, std::vector<TEntity*>& buffer, const void* owner, Filter&& filter) {
  for (Entity* e : collector.collectedEntities()) {
    TEntity* typed = EntityAs<TEntity>(e);
    if (typed != nullptr && filter(typed)) {
      e->Retain(owner);
      buffer.push_back(typed);
    }
  }
  collector.ClearCollectedEntities();
}

template <class TEntity>
struct BufferRelease {
  std::vector<TEntity*>& buffer;
  const void* owner;
  ~BufferRelease() {
    for (TEntity* e : buffer)
      AsEntity(e)->Release(owner);
    buffer.clear();
  }
};
}  // namespace detail

// Base of the program's reactive systems over one context. The derived system passes its trigger
// (a collector made on its context) to this constructor and supplies Filter and Execute. On each
// pass the collected entities that still pass Filter, in collection order, reach Execute(entities);
// nothing is called when none are left. The system is active from construction.
template <class TEntity>
class ReactiveSystem : public IReactiveSystem {
 public:
  explicit ReactiveSystem(std::unique_ptr<Collector> trigger) : collector_(std::move(trigger)) {}

  void Activate() final { collector_->Activate(); }
  void Deactivate() final { collector_->Deactivate(); }
  void Clear() final { collector_->ClearCollectedEntities(); }

  void Execute() final {
    if (collector_->empty()) return;
    detail::Gather<TEntity>(*collector_, buffer_, this, [this](TEntity* e) { return Filter(e); });
    if (buffer_.empty()) return;
    detail::BufferRelease<TEntity> release{buffer_, this};
    Execute(buffer_);
  }

  const Collector& collector() const { return *collector_; }

 protected:
  virtual bool Filter(TEntity* entity) = 0;
  virtual void Execute(std::vector<TEntity*>& entities) = 0;

 private:
  std::unique_ptr<Collector> collector_;
  std::vector<TEntity*> buffer_;
};

// A reactive system fed by one collector per context, taken in the order given; TEntity may be an
// interface that the entity types of those contexts implement.
template <class TEntity>
class MultiReactiveSystem : public IReactiveSystem {
 public:
  explicit MultiReactiveSystem(std::vector<std::unique_ptr<Collector>> triggers)
      : collectors_(std::move(triggers)) {}

  void Activate() final {
    for (auto& c : collectors_)
      c->Activate();
  }
  void Deactivate() final {
    for (auto& c : collectors_)
      c->Deactivate();
  }
  void Clear() final {
    for (auto& c : collectors_)
      c->ClearCollectedEntities();
  }

  void Execute() final {
    bool any = false;
    for (auto& c : collectors_)
      any = any || !c->empty();
    if (!any) return;
    for (auto& c : collectors_) {
      if (!c->empty()) {
        detail::Gather<TEntity>(*c, buffer_, this, [this](TEntity* e) { return Filter(e); });
      }
    }
    if (buffer_.empty()) return;
    detail::BufferRelease<TEntity> release{buffer_, this};
    Execute(buffer_);
  }

 protected:
  virtual bool Filter(TEntity* entity) = 0;
  virtual void Execute(std::vector<TEntity*>& entities) = 0;

 private:
  std::vector<std::unique_ptr<Collector>> collectors_;
  std::vector<TEntity*> buffer_;
};

}  // namespace ecs
