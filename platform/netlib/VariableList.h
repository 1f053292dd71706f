#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/ParamObject.h"

namespace netlib::detail {

// The shared update rule of room and user variable lists: a null value removes the variable, any other
// value replaces it with a new object (holders of the old one keep the old value).
template <typename V>
std::shared_ptr<V> FindVariable(const std::vector<std::shared_ptr<V>>& list, std::string_view name) {
  for (const auto& v : list) {
    if (v->Name() == name) return v;
  }
  return nullptr;
}

template <typename V>
std::vector<std::string> UpdateVariables(std::vector<std::shared_ptr<V>>& list,
                                         const protocol::ParamObject& vars) {
  std::vector<std::string> changed;
  changed.reserve(vars.Size());
  for (const auto& [name, value] : vars) {
    auto it = list.begin();
    while (it != list.end() && (*it)->Name() != name)
      ++it;
    if (value.IsNull()) {
      if (it != list.end()) list.erase(it);
    } else if (it != list.end()) {
      *it = std::make_shared<V>(name, value);
    } else {
      list.push_back(std::make_shared<V>(name, value));
    }
    changed.push_back(name);
  }
  return changed;
}

template <typename V>
void ReplaceVariables(std::vector<std::shared_ptr<V>>& list, const protocol::ParamObject& vars) {
  list.clear();
  UpdateVariables(list, vars);
}

}  // namespace netlib::detail
