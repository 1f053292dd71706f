#pragma once
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace ecs {

// Base of every component record. Component objects are recycled through per-index pools, so a
// component must not be kept or changed after it has been removed or replaced.
struct Component {
  Component() = default;
  Component(const Component&) = default;
  Component& operator=(const Component&) = default;
  virtual ~Component() = default;
};

// How a value of type T is taken by the generated API and handed to listeners.
template <class T>
using In = std::conditional_t<std::is_scalar_v<T>, T, const T&>;

// What a context knows about its component kinds, in index order.
struct ContextInfo {
  std::string name;
  std::vector<std::string> componentNames;
  std::vector<std::type_index> componentTypes;
  // Flags share one instance per entity type; such instances are never pooled or deleted.
  std::vector<bool> flagComponents;
};

}  // namespace ecs
