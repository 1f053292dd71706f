#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "server/table/TableValue.h"

namespace server::published {

// Chip amounts go out as doubles because that is what the client reads; they stay exact below 2^53.
inline TableVariable Chips(const char* name, std::int64_t amount) {
  return {name, static_cast<double>(amount)};
}
inline TableVariable Flag(const char* name, bool value) {
  return {name, value};
}
inline TableVariable Int(const char* name, int value) {
  return {name, static_cast<std::int32_t>(value)};
}
inline TableVariable Text(const char* name, std::string value) {
  return {name, std::move(value)};
}

}  // namespace server::published
