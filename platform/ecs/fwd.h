#pragma once
// Forward declarations of the entity framework, for headers that only pass its types around.

namespace ecs {
struct Component;
struct ContextInfo;
class Context;
class Entity;
class Matcher;
class Group;
class IGroupObserver;
class Collector;
struct TriggerOnEvent;
class ISystem;
class IInitializeSystem;
class IExecuteSystem;
class ICleanupSystem;
class ITearDownSystem;
class IReactiveSystem;
class Feature;
class IEntityIndex;
class EcsError;
template <class TEntity>
class ReactiveSystem;
template <class TEntity>
class MultiReactiveSystem;
template <class TEntity, class TKey>
class PrimaryEntityIndex;
}  // namespace ecs
