/*
 * Matches a room variable by name against a fixed table, checks its value and lets the matching
 * row write the room entity. Apply does the checking, so the row functions read the value without
 * testing it again. A refused value leaves the room as it was.
 */
#include "client/table/RoomVariables.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "client/ecs/TeenPattiContext.h"
#include "platform/engine/Log.h"
#include "platform/netlib/RoomVariable.h"
#include "protocol/WholeNumber.h"

namespace roomvariables {
namespace {

using protocol::ValueType;

enum class Read { kWhole, kBool, kInt, kString };

// The last argument of write is the converted number for kWhole rows and 0 for the others, which
// read the variable themselves.
struct Row {
  std::string_view name;
  Read read;
  std::function<void(TeenPattiEntity&, const netlib::RoomVariable&, std::int64_t)> write;
};

// Each function must fit the one signature of Row::write, whichever arguments it uses. Names must
// be unique, since the search stops at the first match.
const Row kRows[] = {
    {"boot", Read::kWhole, [](TeenPattiEntity& r, const auto&, std::int64_t n) { r.ReplaceRoomBoot(n); }},
    {"maxBet", Read::kWhole, [](TeenPattiEntity& r, const auto&, std::int64_t n) { r.ReplaceRoomMaxBet(n); }},
    {"potLimit", Read::kWhole,
     [](TeenPattiEntity& r, const auto&, std::int64_t n) { r.ReplaceRoomPotLimit(n); }},
    {"lastBet", Read::kWhole,
     [](TeenPattiEntity& r, const auto&, std::int64_t n) { r.ReplaceRoomLastBet(n); }},
    {"lastBlind", Read::kBool,
     [](TeenPattiEntity& r, const auto& v, std::int64_t) { r.ReplaceRoomLastBlind(v.GetBoolValue()); }},
    {"amount", Read::kWhole,
     [](TeenPattiEntity& r, const auto&, std::int64_t n) { r.ReplaceRoomPotAmount(n); }},
    {"handId", Read::kWhole, [](TeenPattiEntity& r, const auto&, std::int64_t n) { r.ReplaceHandId(n); }},
    {"time", Read::kInt,
     [](TeenPattiEntity& r, const auto& v, std::int64_t) { r.ReplaceTime(v.GetIntValue()); }},
    {"gameState", Read::kString,
     [](TeenPattiEntity& r, const auto& v, std::int64_t) { r.ReplaceGameState(v.GetStringValue()); }},
    {"dealerImageNumber", Read::kInt,
     [](TeenPattiEntity& r, const auto& v, std::int64_t) { r.ReplaceDealerImage(v.GetIntValue()); }},
    {"isShowAvailable", Read::kBool,
     [](TeenPattiEntity& r, const auto& v, std::int64_t) { r.isShowAvailable(v.GetBoolValue()); }},
};

// Gives the words that complete the log line, as in "is not a bool".
const char* Expected(Read read) {
  switch (read) {
    case Read::kWhole:
      return "a number";
    case Read::kBool:
      return "a bool";
    case Read::kInt:
      return "an int";
    case Read::kString:
      return "a string";
  }
  return "";
}

}  // namespace

bool Apply(TeenPattiEntity& room, const netlib::RoomVariable& variable) {
  for (const Row& row : kRows) {
    if (row.name != variable.Name()) continue;
    std::int64_t whole = 0;
    bool fits = false;
    switch (row.read) {
      case Read::kWhole:
        // No type test comes first: an empty result covers a value that is no number as well as
        // one that does not fit.
        if (const auto n = protocol::WholeNumber(variable.Value())) {
          whole = *n;
          fits = true;
        }
        break;
      case Read::kBool:
        fits = variable.Type() == ValueType::kBool;
        break;
      case Read::kInt:
        fits = variable.Type() == ValueType::kInt;
        break;
      case Read::kString:
        fits = variable.Type() == ValueType::kUtfString;
        break;
    }
    if (!fits) {
      engine::Log::Error("Room variable {} is not {} ({}); ignored", variable.Name(), Expected(row.read),
                         variable.ValueText());
      return false;
    }
    row.write(room, variable, whole);
    return true;
  }
  // An unknown name ends here without a log line, unlike a refused value.
  return false;
}

}  // namespace roomvariables
