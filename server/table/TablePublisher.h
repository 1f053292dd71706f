#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/table/GameState.h"
#include "server/table/TableEvent.h"
#include "server/table/TableSchema.h"
#include "server/table/TableSeat.h"
#include "server/table/TableValue.h"

namespace server {

// What a table tells: its events in order, and the room's and each seat's variables as the room holds
// them, so that a change repeating what the room holds is left out. Which variables a rule changes is
// the table's business; how a change goes out, and what a seat shows at its start, is this class's.
class TablePublisher {
 public:
  using VariableMap = std::map<std::string_view, TableValue, std::less<>>;
  void PublishRoom(std::vector<TableVariable> variables);
  // A change of the player in `slot`; one for a few players (cards) is neither kept nor compared.
  void PublishUser(int slot, UserId user, std::vector<TableVariable> variables,
                   Audience audience = Audience::All());
  void Notify(std::vector<TableVariable> params, Audience audience = Audience::All());
  // "game-state" with its "time" (the seconds left when counting down), then `extra`.
  void NotifyState(GameState state, int countdown, std::vector<TableVariable> extra = {},
                   Audience audience = Audience::All());
  // The "error" response of a refused command, to its sender alone.
  void Refusal(UserId user, std::string message);
  // An event the network layer acts on without publishing it (a settlement, a seat released).
  void Emit(TableEvent event);
  // The seat in `slot` was emptied: the room holds nothing of it any more.
  void ForgetSeat(int slot);

  VariableMap RoomVariables() const;
  VariableMap SeatVariables(int slot) const;

  std::vector<TableEvent> TakeEvents();
  void TakeEvents(std::vector<TableEvent>& into);
  const std::vector<TableEvent>& PendingEvents() const { return events_; }

  // Every variable of a newcomer's seat.
  static std::vector<TableVariable> AllUserVariables(const TableSeat& seat, int slot);
  // A seat's variables at the start of a hand.
  static std::vector<TableVariable> HandStart(const TableSeat& seat, bool dealer);

 private:
  std::array<std::optional<TableValue>, TableSchema::kRoomVariables> roomVariables_;
  std::array<std::array<std::optional<TableValue>, TableSchema::kUserVariables>, kSeatsPerTable>
      userVariables_;
  std::vector<TableEvent> events_;
};

}  // namespace server
