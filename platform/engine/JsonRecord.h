#pragma once

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

// Declares how a record is read from and written to JSON by member name:
//   struct DailyBonus { int day = 0; std::vector<long long> amounts; };
//   ENGINE_JSON_RECORD(DailyBonus, day, amounts)
// Reading: a member missing from the JSON (or null) keeps the value it had; a member of the wrong type,
// or a number that does not fit the member's integer type, makes the whole read fail. Whole-number
// members accept JSON floats within their range, truncated toward zero.
#define ENGINE_JSON_TO_MEMBER(m) j[#m] = r.m;
#define ENGINE_JSON_FROM_MEMBER(m) ::engine::jsonrecord::ReadMember(j, #m, r.m);
#define ENGINE_JSON_RECORD(Type, ...)                                                      \
  [[maybe_unused]] inline void to_json(nlohmann::json& j, const Type& r) {                 \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(ENGINE_JSON_TO_MEMBER, __VA_ARGS__))          \
  }                                                                                        \
  [[maybe_unused]] inline void from_json(const nlohmann::json& j, Type& r) {               \
    if (!j.is_object()) throw ::engine::jsonrecord::Error(#Type " must be a JSON object"); \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(ENGINE_JSON_FROM_MEMBER, __VA_ARGS__))        \
  }

namespace engine {
namespace jsonrecord {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

// Converts one JSON value into `out`, refusing what would not fit (nlohmann's own conversion of an
// out-of-range float to an integer is undefined behaviour, so integers are checked here).
template <class T>
void ReadValue(const nlohmann::json& j, T& out) {
  if constexpr (std::is_same_v<T, bool>) {
    if (!j.is_boolean()) throw Error("expected true or false");
    out = j.get<bool>();
  } else if constexpr (std::is_integral_v<T>) {
    if (j.is_number_unsigned()) {
      auto v = j.get<std::uint64_t>();
      if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) throw Error("number out of range");
      out = static_cast<T>(v);
    } else if (j.is_number_integer()) {
      auto v = j.get<std::int64_t>();
      if constexpr (std::is_unsigned_v<T>) {
        if (v < 0 || static_cast<std::uint64_t>(v) > std::numeric_limits<T>::max())
          throw Error("number out of range");
      } else {
        if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
            v > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
          throw Error("number out of range");
      }
      out = static_cast<T>(v);
    } else if (j.is_number_float()) {
      double d = std::trunc(j.get<double>());
      // [lo, hi) holds exactly the values of T; the bounds are powers of two, so they are exact doubles.
      double lo = 0, hi = 0;
      if constexpr (std::is_signed_v<T>) {
        lo = static_cast<double>(std::numeric_limits<T>::min());
        hi = -lo;
      } else {
        hi = 2.0 * static_cast<double>(std::numeric_limits<T>::max() / 2 + 1);
      }
      if (!std::isfinite(d) || d < lo || d >= hi) throw Error("number out of range");
      out = static_cast<T>(d);
    } else {
      throw Error("expected a number");
    }
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!j.is_number()) throw Error("expected a number");
    out = j.get<T>();
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!j.is_string()) throw Error("expected a string");
    out = j.get<std::string>();
  } else if constexpr (IsVector<T>::value) {
    if (!j.is_array()) throw Error("expected an array");
    T values(j.size());
    for (std::size_t i = 0; i < j.size(); ++i)
      ReadValue(j[i], values[i]);
    out = std::move(values);
  } else {
    from_json(j, out);  // a nested record (found by argument-dependent lookup)
  }
}

template <class T>
void ReadMember(const nlohmann::json& j, const char* name, T& out) {
  auto it = j.find(name);
  if (it == j.end() || it->is_null()) return;
  try {
    ReadValue(*it, out);
  } catch (const Error& e) {
    throw Error(std::string("member \"") + name + "\": " + e.what());
  }
}

}  // namespace jsonrecord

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
    jsonrecord::ReadValue(j, value);
    out = std::move(value);
    return true;
  } catch (const std::exception& e) {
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
