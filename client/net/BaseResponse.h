#pragma once
// Reading the JSON text that lobby responses carry in their "value" string. Records declare their
// members with ENGINE_JSON_RECORD, whose reader checks every type and integer range.
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/JsonRecord.h"

// A record with one field, used to read a JSON array: the text is wrapped as {"value": ...}.
template <class T>
struct BaseResponse {
  T value{};
};

template <class T>
void from_json(const nlohmann::json& j, BaseResponse<T>& r) {
  auto it = j.find("value");
  if (it == j.end()) throw engine::jsonrecord::Error("member \"value\" is missing");
  engine::jsonrecord::ReadValue(*it, r.value);
}

// Parses `text` into a record by member names. On failure returns none and puts a line fit for
// the log into `error` (what was being read and why it failed); nothing throws.
template <class T>
std::optional<T> ReadJsonRecord(std::string_view text, std::string_view what, std::string* error) {
  T value{};
  std::string why;
  if (engine::ReadJson(text, value, &why)) return value;
  if (error != nullptr) *error = "Could not read " + std::string(what) + " from the server's JSON: " + why;
  return std::nullopt;
}

// A JSON array read through BaseResponse<T>.
template <class T>
std::optional<T> ReadJsonArray(std::string_view text, std::string_view what, std::string* error) {
  std::string wrapped;
  wrapped.reserve(text.size() + 10);
  wrapped.append("{\"value\":").append(text).append("}");
  auto response = ReadJsonRecord<BaseResponse<T>>(wrapped, what, error);
  if (!response) return std::nullopt;
  return std::move(response->value);
}
