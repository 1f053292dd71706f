#pragma once
// Reading the JSON text that lobby responses carry in their "value" string.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

// A record with one field, used to read a JSON array: the text is wrapped as {"value": ...}.
template <class T>
struct BaseResponse {
  T value{};
};

template <class T>
void from_json(const nlohmann::json& j, BaseResponse<T>& r) {
  j.at("value").get_to(r.value);
}

// Parses `text` into a record by member names. On failure returns none and puts a line fit for
// the log into `error` (what was being read and why it failed); nothing throws.
template <class T>
std::optional<T> ReadJsonRecord(std::string_view text, std::string_view what, std::string* error) {
  try {
    return nlohmann::json::parse(text).get<T>();
  } catch (const nlohmann::json::exception& e) {
    if (error != nullptr)
      *error = "Could not read " + std::string(what) + " from the server's JSON: " + e.what();
    return std::nullopt;
  }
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
