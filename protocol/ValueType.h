#pragma once

#include <cstdint>
#include <string_view>

namespace protocol {

// The typed values of the wire. The order matches ParamValue's storage variant.
enum class ValueType : std::uint8_t {
  kNull = 0,
  kBool,
  kInt,     // int32, always msgpack 0xd2
  kLong,    // int64, always msgpack 0xd3
  kDouble,  // float64, always msgpack 0xcb
  kUtfString,
  kObject,
  kArray,
};

constexpr std::string_view ValueTypeName(ValueType type) {
  switch (type) {
    case ValueType::kNull:
      return "null";
    case ValueType::kBool:
      return "bool";
    case ValueType::kInt:
      return "int";
    case ValueType::kLong:
      return "long";
    case ValueType::kDouble:
      return "double";
    case ValueType::kUtfString:
      return "utf-string";
    case ValueType::kObject:
      return "object";
    case ValueType::kArray:
      return "array";
  }
  return "unknown";
}

}  // namespace protocol
