/*
 * Holds the quitting flag shared by all singleton types and turns a type into the short name used
 * for its object and log lines.
 */
#include "client/core/Singleton.h"

#include <cstdlib>

std::atomic<bool> SingletonBase::Quitting{false};

std::string SingletonBase::Demangle(const std::type_info& type) {
  int status = 0;
  // The demangler allocates with malloc, hence std::free as the deleter.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                              std::free);
  std::string full = status == 0 && name ? std::string(name.get()) : std::string(type.name());
  // The type's own name, without the namespaces around it (template arguments may hold "::" too).
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < full.size(); ++i) {
    char c = full[i];
    if (c == '<' || c == '(') ++depth;
    if (c == '>' || c == ')') --depth;
    // Only a "::" outside brackets moves the start: "ui::Box<std::string>" gives
    // "Box<std::string>", and "ui::Panel" gives "Panel" from index 4.
    if (depth == 0 && c == ':' && i + 1 < full.size() && full[i + 1] == ':') start = i + 2;
  }
  return full.substr(start);
}
