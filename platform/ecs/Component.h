#pragma once
#include <string>
#include <string_view>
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

// How a value of type T is handed to listeners.
template <class T>
using In = std::conditional_t<std::is_scalar_v<T>, T, const T&>;

// How the generated Add/Replace/Set take a field: strings as views, so that a literal or a slice
// fills the pooled component's own buffer instead of building a temporary string first.
template <class T>
using Arg = std::conditional_t<std::is_same_v<T, std::string>, std::string_view, In<T>>;

// What a context knows about its component kinds, in index order.
struct ContextInfo {
  std::string name;
  std::vector<std::string> componentNames;
  std::vector<std::type_index> componentTypes;
  // Flags share one instance per entity type; such instances are never pooled or deleted.
  std::vector<bool> flagComponents;
};

}  // namespace ecs
