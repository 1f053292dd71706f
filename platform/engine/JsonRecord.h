#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// Declares how a record is read from JSON by member name: members missing from the JSON get the values
// of a default-constructed record; members of the wrong type make the whole read fail.
//   struct DailyBonus { int day = 0; std::vector<long long> amounts; };
//   ENGINE_JSON_RECORD(DailyBonus, day, amounts)
#define ENGINE_JSON_RECORD(Type, ...) NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Type, __VA_ARGS__)

namespace engine {

// Reads `text` into `out`. On failure returns false, leaves `out` as it was and says why in `error`.
template <class T>
bool ReadJson(std::string_view text, T& out, std::string* error = nullptr) {
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    if (error) *error = "not valid JSON";
    return false;
  }
  try {
    T value = out;
    nlohmann::from_json(j, value);
    out = std::move(value);
    return true;
  } catch (const nlohmann::json::exception& e) {
    if (error) *error = e.what();
    return false;
  }
}

template <class T>
std::string WriteJson(const T& value) {
  nlohmann::json j = value;
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace engine
