#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace server {

// A value as a table publishes it. Each alternative is one wire type, kept as it is: a chip amount the
// client reads as a double is a double here, a seat number an int32, so that the network layer maps
// every value onto the wire without deciding anything.
using TableValue = std::variant<bool, std::int32_t, std::int64_t, double, std::string>;

enum class WireType { Bool, Int32, Int64, Double, String };

inline WireType TypeOf(const TableValue& value) {
  return static_cast<WireType>(value.index());
}

const char* WireTypeName(WireType type);

// One named variable (room or user) or one key of a response's parameters. Names are the table's own
// constants (string literals), so the view never dangles and publishing allocates nothing for them.
struct TableVariable {
  std::string_view name;
  TableValue value;

  friend bool operator==(const TableVariable&, const TableVariable&) = default;
};

}  // namespace server
