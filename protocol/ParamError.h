#pragma once

#include <stdexcept>
#include <string>

namespace protocol {

// Thrown by the typed getters of ParamObject, ParamArray and ParamValue when a key or index is missing or
// holds another type. The message names the key and both types, so a log line says what went wrong.
class ParamError : public std::runtime_error {
 public:
  explicit ParamError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace protocol
