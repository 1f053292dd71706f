/*
 * Takes each entity carrying a player variable, finds the player by the variable's user id and
 * hands the value to Apply, which looks its name up in a table of rows. A row states which type it
 * wants and holds the function that writes the component or flag on the player. The type is
 * checked before the row writes, so a value of the wrong type is logged and the player keeps what
 * he had. The variable's entity is marked for destruction whatever the outcome.
 */
#include "client/table/PlayerVariableSystem.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string_view>

#include "client/ecs/Contexts.h"
#include "client/ecs/ContextsExtensions.h"
#include "client/services/language/LanguageManager.h"
#include "client/table/AddPlayerSystem.h"
#include "platform/engine/Log.h"
#include "platform/netlib/LoggableText.h"
#include "platform/netlib/UserVariable.h"
#include "protocol/WholeNumber.h"

namespace {

using protocol::ValueType;

// How Apply treats a row's value: kWhole is converted to 64 bits beforehand, kInt, kBool and
// kString are read by the row itself, and kIgnored is known but not written.
enum class Read { kWhole, kInt, kBool, kString, kIgnored };

// What a row writes to besides the player: the contexts, and a text kept from one variable to the next.
struct Target {
  Contexts& contexts;
  std::string& text;
};

// The last argument of write is the converted number for kWhole rows and 0 for the others; write
// is null in kIgnored rows, so it must not be called for them.
struct Row {
  std::string_view name;
  Read read;
  std::function<void(Target&, TeenPattiEntity&, const netlib::UserVariable&, std::int64_t)> write;
};

using V = netlib::UserVariable;

// The setter's name is formed by token pasting, so PlayerTurn becomes isPlayerTurn; a false value
// clears the flag.
#define TP_FLAG_ROW(name, Flag)                                                                     \
  Row {                                                                                             \
    name, Read::kBool,                                                                              \
        [](Target&, TeenPattiEntity& p, const V& v, std::int64_t) { p.is##Flag(v.GetBoolValue()); } \
  }

// Built on the first call and kept, so the function objects are made once rather than for each
// variable.
const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      {"displayName", Read::kString,
       [](Target&, TeenPattiEntity& p, const V& v, std::int64_t) {
         p.ReplacePlayerName(v.GetStringValue());
       }},
      {"imageUrl", Read::kString,
       [](Target&, TeenPattiEntity& p, const V& v, std::int64_t) {
         p.ReplacePlayerProfilePic(v.GetStringValue());
       }},
      {"chips", Read::kWhole,
       [](Target&, TeenPattiEntity& p, const V& v, std::int64_t n) {
         // The number has 64 bits but is stored through a cast to int: 2147483648 is one past the
         // largest that fits, so it is refused and the old count stays.
         if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max()) {
           engine::Log::Error("Player {} chips {} do not fit the seat's counter; ignored", p.playerId().Value,
                              netlib::LoggableText(v.ValueText()));
           return;
         }
         p.ReplacePlayerChips(static_cast<int>(n));
       }},
      {"lastWinningAmount", Read::kWhole,
       [](Target&, TeenPattiEntity& p, const V&, std::int64_t n) { p.ReplaceLastWinningAmount(n); }},
      {"cards", Read::kString,
       [](Target&, TeenPattiEntity& p, const V& v, std::int64_t) {
         p.ReplacePlayerCards(v.GetStringValue());
       }},
      {"lastAction", Read::kString,
       [](Target& t, TeenPattiEntity& p, const V& v, std::int64_t) {
         // The text is the system's own _text, which the next lastAction overwrites.
         LanguageManager::ConvertInto(t.text, v.GetStringValue());
         p.ReplacePlayerLastAction(t.text);
       }},
      {"slot", Read::kInt,
       [](Target& t, TeenPattiEntity& p, const V& v, std::int64_t) {
         const int slot = v.GetIntValue();
         // Only the five seats exist: a slot outside them leaves the player unseated (see AddPlayerSystem).
         if (slot < 0 || slot >= AddPlayerSystem::kSeats)
           engine::Log::Error("Player {} has slot {}, outside the five seats; not seated", p.playerId().Value,
                              slot);
         // The check above only logs: slot 7 is still written to the player, and for the local
         // player to the context's MySlot as well.
         if (p.isPlayerSelf()) t.contexts.teenPatti.ReplaceMySlot(slot);
         p.ReplaceSlot(slot);
       }},
      // The seconds the server still holds the seat of a player whose connection broke; 0 when he is back.
      {"holdTime", Read::kInt,
       [](Target&, TeenPattiEntity& p, const V& v, std::int64_t) {
         // A negative hold counts as none, so -3 is stored as 0.
         p.ReplacePlayerHold(v.GetIntValue() < 0 ? 0 : v.GetIntValue());
       }},
      {"turnCount", Read::kInt,
       [](Target&, TeenPattiEntity& p, const V& v, std::int64_t) {
         p.ReplacePlayerTurnCount(v.GetIntValue());
       }},
      TP_FLAG_ROW("isActive", PlayerActive),
      TP_FLAG_ROW("isPacked", PlayerPack),
      TP_FLAG_ROW("isCardSeen", PlayerSeen),
      TP_FLAG_ROW("turn", PlayerTurn),
      TP_FLAG_ROW("sideShowAvailable", SideShowAvailable),
      TP_FLAG_ROW("sideShowTurn", PlayerSideShowTurn),
      TP_FLAG_ROW("isSideShowPlayer", SideShowPlayer),
      TP_FLAG_ROW("isSitOut", PlayerSitOut),
      TP_FLAG_ROW("winner", Winner),
      {"dealer", Read::kIgnored, nullptr},
      {"lastBet", Read::kIgnored, nullptr},
      // The openings of the player's own cards, which the shuffle check reads (client/history).
      {"deckOpenings", Read::kIgnored, nullptr},
      // The lobby's own variable (the contest the player entered) travels with the player to the table.
      {"contest_id", Read::kIgnored, nullptr},
  };
  return rows;
}
#undef TP_FLAG_ROW

bool TypeFits(Read read, const V& v) {
  switch (read) {
    case Read::kWhole:
      // A whole amount may arrive in any of three number types; Apply then converts it with
      // WholeNumber.
      return v.Type() == ValueType::kDouble || v.Type() == ValueType::kInt || v.Type() == ValueType::kLong;
    case Read::kInt:
      return v.Type() == ValueType::kInt;
    case Read::kBool:
      return v.Type() == ValueType::kBool;
    case Read::kString:
      return v.Type() == ValueType::kUtfString;
    case Read::kIgnored:
      return true;
  }
  return false;
}

}  // namespace

PlayerVariableSystem::PlayerVariableSystem(Contexts& contexts)
    : ReactiveSystem(contexts.teenPatti.CreateCollector(TeenPattiMatcher::PlayerVariable())),
      _contexts(contexts) {}

void PlayerVariableSystem::Apply(TeenPattiEntity& player, const netlib::UserVariable& variable) {
  for (const Row& row : Rows()) {
    if (row.name != variable.Name()) continue;
    // Listing these names in the table keeps them from the unhandled-variable error at the end.
    if (row.read == Read::kIgnored) return;
    if (!TypeFits(row.read, variable)) {
      engine::Log::Error("Player {} variable {} has the wrong type: {}; ignored", player.playerId().Value,
                         netlib::LoggableText(variable.Name()), netlib::LoggableText(variable.ValueText()));
      return;
    }
    std::int64_t whole = 0;
    if (row.read == Read::kWhole) {
      const auto n = protocol::WholeNumber(variable.Value());
      // The type already fits, so an empty result here means the number itself could not be taken
      // as a 64-bit whole.
      if (!n) {
        engine::Log::Error("Player {} variable {} is out of range: {}; ignored", player.playerId().Value,
                           netlib::LoggableText(variable.Name()), netlib::LoggableText(variable.ValueText()));
        return;
      }
      whole = *n;
    }
    Target target{_contexts, _text};
    row.write(target, player, variable, whole);
    return;
  }
  engine::Log::Error("Unhandled Variable [Name:{}, Value:{}]", netlib::LoggableText(variable.Name()),
                     netlib::LoggableText(variable.ValueText()));
}

void PlayerVariableSystem::Execute(std::vector<TeenPattiEntity*>& entities) {
  for (TeenPattiEntity* e : entities) {
    const auto& pv = e->playerVariable();
    TeenPattiEntity* player = ContextsExtensions::GetEntityWithPlayerId(_contexts.teenPatti, pv.userId);
    // A variable for an unknown player is dropped, not kept for later, so the player entity has to
    // exist before his variables are handled.
    if (player == nullptr) {
      engine::Log::Error("No player with id {} exists; its variable {} is dropped",
                         netlib::LoggableText(pv.userId),
                         netlib::LoggableText(pv.value ? pv.value->Name() : std::string()));
    } else if (pv.value && !pv.value->IsNull()) {
      Apply(*player, *pv.value);
    }
    e->isDestroy(true);
  }
}
