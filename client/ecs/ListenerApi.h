#pragma once
// Listener interfaces and change-listener systems, expanded from the component lists.
//
// A row with EVENT ANY gives `IAnyXListener::OnAnyX(entity, fields...)` and `AnyXEventSystem`,
// which calls every listener registered on any entity of the context (an `AnyXListener` component
// on an entity of the listener's own). A row with EVENT SELF gives `IXListener::OnX(entity,
// fields...)` and `XEventSystem`, which calls the listeners registered on the changed entity itself
// (its `XListener` component). Both trigger on X added or replaced; a removal reaches no listener.
#include <vector>

#include "platform/ecs/ComponentApi.h"
#include "platform/ecs/Context.h"
#include "platform/ecs/ReactiveSystem.h"

#define TP_LISTENER_INTERFACE(E, Name, name, Kind, Event, ...) \
  ECS_CAT(TP_LISTENER_INTERFACE_, Event)(E, Name __VA_OPT__(, ) __VA_ARGS__)
#define TP_LISTENER_INTERFACE_NONE(...)
#define TP_LISTENER_INTERFACE_ANY(E, Name, ...)                                       \
  class IAny##Name##Listener {                                                        \
   public:                                                                            \
    virtual ~IAny##Name##Listener() = default;                                        \
    virtual void OnAny##Name(E* entity ECS_COMMA_LIST(ECS_F_PARAM, __VA_ARGS__)) = 0; \
  };
#define TP_LISTENER_INTERFACE_SELF(E, Name, ...)                                   \
  class I##Name##Listener {                                                        \
   public:                                                                         \
    virtual ~I##Name##Listener() = default;                                        \
    virtual void On##Name(E* entity ECS_COMMA_LIST(ECS_F_PARAM, __VA_ARGS__)) = 0; \
  };

// Declarations of the systems (in a header); P is the context prefix (TeenPatti, Network, Ads).
#define TP_EVENT_SYSTEM_DECL(P, Name, name, Kind, Event, ...) ECS_CAT(TP_EVENT_SYSTEM_DECL_, Event)(P, Name)
#define TP_EVENT_SYSTEM_DECL_NONE(P, Name)
#define TP_EVENT_SYSTEM_DECL_ANY(P, Name)                                                 \
  class Any##Name##EventSystem final                                                      \
      : public AnyEventSystem<P##Entity, Name##Component, Any##Name##ListenerComponent> { \
   public:                                                                                \
    explicit Any##Name##EventSystem(Contexts& contexts);                                  \
                                                                                          \
   private:                                                                               \
    void Notify(IAny##Name##Listener* listener, P##Entity* entity,                        \
                const Name##Component& component) override;                               \
  };
#define TP_EVENT_SYSTEM_DECL_SELF(P, Name)                                                                  \
  class Name##EventSystem final                                                                             \
      : public SelfEventSystem<P##Entity, Name##Component, Name##ListenerComponent> {                       \
   public:                                                                                                  \
    explicit Name##EventSystem(Contexts& contexts);                                                         \
                                                                                                            \
   private:                                                                                                 \
    void Notify(I##Name##Listener* listener, P##Entity* entity, const Name##Component& component) override; \
  };

// Definitions (in one .cpp); ctx is the Contexts member of that context.
#define TP_EVENT_SYSTEM_DEF(P, ctx, Name, name, Kind, Event, ...) \
  ECS_CAT(TP_EVENT_SYSTEM_DEF_, Event)(P, ctx, Name __VA_OPT__(, ) __VA_ARGS__)
#define TP_EVENT_SYSTEM_DEF_NONE(...)
#define TP_EVENT_SYSTEM_DEF_ANY(P, ctx, Name, ...)                                                        \
  Any##Name##EventSystem::Any##Name##EventSystem(Contexts& contexts)                                      \
      : AnyEventSystem(contexts.ctx, P##ComponentsLookup::Name, P##ComponentsLookup::Any##Name##Listener, \
                       P##Matcher::Name(), P##Matcher::Any##Name##Listener()) {}                          \
  void Any##Name##EventSystem::Notify(IAny##Name##Listener* listener, P##Entity* entity,                  \
                                      [[maybe_unused]] const Name##Component& component) {                \
    listener->OnAny##Name(entity ECS_COMMA_LIST(ECS_F_READ, __VA_ARGS__));                                \
  }
#define TP_EVENT_SYSTEM_DEF_SELF(P, ctx, Name, ...)                                                   \
  Name##EventSystem::Name##EventSystem(Contexts& contexts)                                            \
      : SelfEventSystem(contexts.ctx, P##ComponentsLookup::Name, P##ComponentsLookup::Name##Listener, \
                        P##Matcher::Name()) {}                                                        \
  void Name##EventSystem::Notify(I##Name##Listener* listener, P##Entity* entity,                      \
                                 [[maybe_unused]] const Name##Component& component) {                 \
    listener->On##Name(entity ECS_COMMA_LIST(ECS_F_READ, __VA_ARGS__));                               \
  }
// Adds the systems to a pipeline in list order.
#define TP_EVENT_SYSTEM_ADD(Name, name, Kind, Event, ...) ECS_CAT(TP_EVENT_SYSTEM_ADD_, Event)(Name)
#define TP_EVENT_SYSTEM_ADD_NONE(Name)
#define TP_EVENT_SYSTEM_ADD_ANY(Name) Add<Any##Name##EventSystem>(contexts);
#define TP_EVENT_SYSTEM_ADD_SELF(Name) Add<Name##EventSystem>(contexts);

class Contexts;

// Calls every any-entity listener of the context for each entity whose component was added or
// replaced since the last pass. The component is read once per changed entity; the listener
// entities and each registration list are copied before the calls, so listeners may register,
// create entities or flag the changed entity Destroy while being called.
template <class TEntity, class TComponent, class TListenerComponent>
class AnyEventSystem : public ecs::ReactiveSystem<TEntity> {
 public:
  using Listener = typename TListenerComponent::Listener;

  AnyEventSystem(ecs::Context& context, int index, int listenerIndex, const ecs::Matcher& trigger,
                 const ecs::Matcher& listeners)
      : ecs::ReactiveSystem<TEntity>(context.CreateCollector(trigger)),
        _listeners(context.GetGroup(listeners)),
        index_(index),
        listenerIndex_(listenerIndex) {}

 protected:
  virtual void Notify(Listener* listener, TEntity* entity, const TComponent& component) = 0;

  bool Filter(TEntity* entity) override { return entity->HasComponent(index_); }

  void Execute(std::vector<TEntity*>& entities) override {
    for (TEntity* e : entities) {
      // An earlier listener may have removed it again.
      if (!e->HasComponent(index_)) continue;
      value_ = static_cast<const TComponent&>(*e->GetComponent(index_));
      _listeners.GetEntities(_entityBuffer);
      for (TEntity* listenerEntity : _entityBuffer) {
        if (!listenerEntity->HasComponent(listenerIndex_)) continue;
        const auto& list =
            static_cast<const TListenerComponent&>(*listenerEntity->GetComponent(listenerIndex_));
        _listenerBuffer.assign(list.value.begin(), list.value.end());
        for (Listener* listener : _listenerBuffer)
          Notify(listener, e, value_);
      }
    }
  }

 private:
  ecs::Group& _listeners;
  std::vector<TEntity*> _entityBuffer;
  std::vector<Listener*> _listenerBuffer;
  TComponent value_;
  int index_;
  int listenerIndex_;
};

// Calls the listeners registered on the changed entity itself. The filter runs when the system
// runs: a change made before any listener was registered is not reported later.
template <class TEntity, class TComponent, class TListenerComponent>
class SelfEventSystem : public ecs::ReactiveSystem<TEntity> {
 public:
  using Listener = typename TListenerComponent::Listener;

  SelfEventSystem(ecs::Context& context, int index, int listenerIndex, const ecs::Matcher& trigger)
      : ecs::ReactiveSystem<TEntity>(context.CreateCollector(trigger)),
        index_(index),
        listenerIndex_(listenerIndex) {}

 protected:
  virtual void Notify(Listener* listener, TEntity* entity, const TComponent& component) = 0;

  bool Filter(TEntity* entity) override {
    return entity->HasComponent(index_) && entity->HasComponent(listenerIndex_);
  }

  void Execute(std::vector<TEntity*>& entities) override {
    for (TEntity* e : entities) {
      if (!e->HasComponent(index_) || !e->HasComponent(listenerIndex_)) continue;
      value_ = static_cast<const TComponent&>(*e->GetComponent(index_));
      const auto& list = static_cast<const TListenerComponent&>(*e->GetComponent(listenerIndex_));
      _listenerBuffer.assign(list.value.begin(), list.value.end());
      for (Listener* listener : _listenerBuffer)
        Notify(listener, e, value_);
    }
  }

 private:
  std::vector<Listener*> _listenerBuffer;
  TComponent value_;
  int index_;
  int listenerIndex_;
};
