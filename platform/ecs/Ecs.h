#pragma once
// The entity framework under the program: contexts, entities with per-index component pools,
// groups, matchers, collectors, reactive systems, pipelines and the primary entity index.
//
// ORDER OF EVENTS. Everything below happens synchronously, on the thread that makes the change
// (the frame thread), before the changing call returns.
//
// Add (entity.AddComponent(i, c), ReplaceComponent on an entity without i, a flag set to true):
//   1. c is stored on the entity.
//   2. Each group whose matcher looks at index i is told, in the order the groups were made.
//      A group that now matches and did not hold the entity inserts it and tells its observers
//      OnEntityAdded, in the order they subscribed. A group that already held it (an any-of
//      matcher that matched through another index) stays silent.
//   3. Collectors with an Added or AddedOrRemoved trigger on such a group collect the entity.
//
// Replace (ReplaceComponent on an entity that has i, also with an equal value or the same object):
//   1. The new component is stored.
//   2. Each group over index i that holds the entity tells its observers OnEntityUpdated(previous,
//      current); membership does not change. Collectors with Added or AddedOrRemoved collect:
//      every replace is a change, so listeners fire on every replace, even of an equal value.
//      Collectors with a Removed trigger do not hear replaces.
//   3. The previous component goes back to the pool for i (after every observer has run).
//   A generated ReplaceX on an entity that has i assigns the new value into the present component
//   instead, when no group over i has an observer other than collectors (collectors read no
//   values) and the component has at most one field that is not a scalar. The events are the
//   same; `previous` and `current` are then the same object, and nothing enters the pool.
//
// Remove (RemoveComponent, ReplaceComponent with null, a flag set to false):
//   1. The entity's slot for i is emptied.
//   2. Each group over index i that held the entity and no longer matches erases it and tells its
//      observers OnEntityRemoved with the removed component, still readable during the call
//      (the primary index reads its key from it). Removed and AddedOrRemoved collectors collect.
//   3. The removed component goes back to the pool.
//
// Destroy (entity.Destroy()):
//   1. The entity leaves the context's live list and is marked disabled; changing it throws.
//   2. Its components are removed one by one in ascending index order, each exactly as Remove.
//      So it leaves every group, and Removed collectors collect it.
//   3. The context releases its own hold. The entity object goes back to the context for reuse
//      (with a new creation index) only when every collector and reactive system holding it has
//      released it, so an entity held by a collector is never reused under that collector.
//
// Collectors hold each entity once, in the order first collected, until cleared. Collectors are
// called directly by their groups, in their place among the group's observers. Retaining and
// releasing an entity cost the same however many holders it has. A reactive
// system's pass takes the collected entities that pass Filter (evaluated now, not when collected)
// into its buffer in collection order, clears the collector, and calls Execute(buffer) when the
// buffer is not empty. Changes made during Execute are collected for the next pass of every
// system, including this one.
//
// Flags: a flag index holds either a pooled object or the entity type's single shared instance;
// flags carry no data, so the shared instance may sit on many entities. Setting a flag to the
// state it already has changes nothing and reports nothing.
//
// Errors: misuse throws EcsError with a message and a hint. The change that threw is not applied
// (add, remove) and nothing was reported for it.

#include "platform/ecs/Collector.h"
#include "platform/ecs/Component.h"
#include "platform/ecs/Context.h"
#include "platform/ecs/EcsError.h"
#include "platform/ecs/Entity.h"
#include "platform/ecs/EntityIndex.h"
#include "platform/ecs/Feature.h"
#include "platform/ecs/Group.h"
#include "platform/ecs/Matcher.h"
#include "platform/ecs/PrimaryEntityIndex.h"
#include "platform/ecs/ReactiveSystem.h"
#include "platform/ecs/Systems.h"
