#pragma once
// Reading the JSON record a lobby answer carries as text under "value". A bad answer (no "value", a
// "value" that is not text, text that is not the record) fills nothing and logs one line naming it.
#include <string>
#include <string_view>

#include "client/ecs/ComponentTypes.h"
#include "platform/engine/JsonRecord.h"

namespace lobbyanswer {

// The text under "value", or nullptr (logged) when there is none.
const std::string* ValueText(std::string_view answer, const ParamObjectPtr& payload);
void LogBad(std::string_view answer, std::string_view why);

template <class T>
bool Read(std::string_view answer, const ParamObjectPtr& payload, T& out) {
  const std::string* text = ValueText(answer, payload);
  if (text == nullptr) return false;
  std::string error;
  if (engine::ReadJson(*text, out, &error)) return true;
  LogBad(answer, error);
  return false;
}

// A bare JSON array under "value", read through BaseResponse.
template <class List>
bool ReadList(std::string_view answer, const ParamObjectPtr& payload, List& out) {
  const std::string* text = ValueText(answer, payload);
  if (text == nullptr) return false;
  std::string error;
  if (engine::ReadJson("{\"value\":" + *text + "}", out, &error)) return true;
  LogBad(answer, error);
  return false;
}

}  // namespace lobbyanswer
