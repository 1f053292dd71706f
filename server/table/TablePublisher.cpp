/*
 * Queues a table's changes as events in the order they are made and remembers the values the whole
 * room was told. Published variables are filtered against that memory through positions from
 * TableSchema, then queued; notifications, refusals and emitted events go straight into the same
 * queue. TakeEvents empties the queue but leaves the memory, from which RoomVariables and
 * SeatVariables rebuild the current view. A slot's memory outlives its player until ForgetSeat
 * clears it.
 */
#include "server/table/TablePublisher.h"

#include <utility>

#include "server/table/PublishedVariables.h"

namespace server {

using published::Chips;
using published::Flag;
using published::Int;
using published::Text;

// The room keeps each variable's last value, so a change that repeats it is left out: clients already
// hold that value (the network layer drops such repeats too).
void TablePublisher::PublishRoom(std::vector<TableVariable> variables) {
  // The predicate also stores: each value that passes becomes the held one while the list is being
  // filtered. If nothing passes, no event is queued.
  std::erase_if(variables, [this](const TableVariable& v) {
    const int i = TableSchema::RoomIndex(v.name);
    // A name outside the schema has no place to be held, so it goes out every time.
    if (i < 0) return false;
    auto& held = roomVariables_[static_cast<std::size_t>(i)];
    // An unset optional equals no value, so a first publication goes out even when it is false, 0
    // or empty text. The variant's type counts too: an int32 0 and a double 0.0 differ.
    if (held == v.value) return true;
    held = v.value;
    return false;
  });
  if (!variables.empty()) events_.emplace_back(RoomVariablesChange{std::move(variables)});
}

// Changes for a few players (cards) are not room state: they are neither kept nor compared, and a
// hand's reset of "cards" always goes out so that nobody keeps the last hand's cards.
void TablePublisher::PublishUser(int slot, UserId user, std::vector<TableVariable> variables,
                                 Audience audience) {
  if (audience.everyone) {
    auto& state = userVariables_[static_cast<std::size_t>(slot)];
    std::erase_if(variables, [&state](const TableVariable& v) {
      const int i = TableSchema::UserIndex(v.name);
      if (i < 0) return false;
      auto& held = state[static_cast<std::size_t>(i)];
      // Cards shown to a few were not stored, so the held value can still be the empty text of the
      // last reset. Compared like the others, the next reset to "" would look like a repeat and be
      // dropped.
      if (held == v.value && v.name != "cards") return true;
      held = v.value;
      return false;
    });
    // Inside the branch for everyone: a private change is queued as given, whatever the room
    // holds.
    if (variables.empty()) return;
  }
  events_.emplace_back(UserVariablesChange{user, std::move(variables), std::move(audience)});
}

void TablePublisher::Notify(std::vector<TableVariable> params, Audience audience) {
  events_.emplace_back(TableResponse{"notification", std::move(params), std::move(audience)});
}

void TablePublisher::NotifyState(GameState state, int countdown, std::vector<TableVariable> extra,
                                 Audience audience) {
  // "time" is sent with every state so the key is never absent; outside CountDown it is 0,
  // whatever `countdown` says.
  std::vector<TableVariable> params = {Text("game-state", std::string(GameStateName(state))),
                                       Int("time", state == GameState::CountDown ? countdown : 0)};
  for (auto& v : extra)
    params.push_back(std::move(v));
  Notify(std::move(params), std::move(audience));
}

void TablePublisher::Refusal(UserId user, std::string message) {
  events_.emplace_back(TableResponse{"error", {Text("message", std::move(message))}, Audience::To(user)});
}

void TablePublisher::Emit(TableEvent event) {
  events_.push_back(std::move(event));
}

void TablePublisher::ForgetSeat(int slot) {
  // Without this, a new player in the slot whose chips equal the last one's would have that
  // variable dropped as a repeat, and SeatVariables would mix two players.
  userVariables_[static_cast<std::size_t>(slot)] = {};
}

TablePublisher::VariableMap TablePublisher::RoomVariables() const {
  VariableMap out;
  for (int i = 0; i < TableSchema::kRoomVariables; ++i) {
    // Variables never published are left out instead of getting a default. The keys are views of
    // the schema's string literals, so the map may outlive this object.
    if (const auto& v = roomVariables_[static_cast<std::size_t>(i)])
      out.emplace(TableSchema::RoomName(i), *v);
  }
  return out;
}

TablePublisher::VariableMap TablePublisher::SeatVariables(int slot) const {
  VariableMap out;
  const auto& state = userVariables_[static_cast<std::size_t>(slot)];
  for (int i = 0; i < TableSchema::kUserVariables; ++i) {
    if (const auto& v = state[static_cast<std::size_t>(i)]) out.emplace(TableSchema::UserName(i), *v);
  }
  return out;
}

std::vector<TableEvent> TablePublisher::TakeEvents() {
  std::vector<TableEvent> out;
  out.swap(events_);
  return out;
}

void TablePublisher::TakeEvents(std::vector<TableEvent>& into) {
  into.clear();
  // The swap gives the queue the caller's cleared buffer with its capacity, so two buffers
  // alternate between caller and table.
  into.swap(events_);
}

std::vector<TableVariable> TablePublisher::AllUserVariables(const TableSeat& seat, int slot) {
  // Built from the seat as it stands, with the hand's variables at rest: a newcomer is shown as
  // not active and without cards.
  return {
      Text("displayName", seat.player.displayName),
      Text("imageUrl", seat.player.imageUrl),
      Chips("chips", seat.player.chips),
      Int("slot", slot),
      Flag("isActive", false),
      Flag("isPacked", false),
      Flag("isCardSeen", false),
      Text("cards", ""),
      Flag("turn", false),
      Int("turnCount", 0),
      Text("lastAction", ""),
      Chips("lastBet", 0),
      Flag("sideShowAvailable", false),
      Flag("sideShowTurn", false),
      Flag("isSideShowPlayer", false),
      Flag("isSitOut", seat.sitOut),
      Flag("winner", false),
      Chips("lastWinningAmount", 0),
      Flag("dealer", false),
  };
}

std::vector<TableVariable> TablePublisher::HandStart(const TableSeat& seat, bool dealer) {
  // Name, image, chips, slot and sit-out are absent because a new hand does not reset them.
  // `seat.inHand` must be set before this call, as "isActive" is read from it.
  return {
      Flag("isActive", seat.inHand),
      Flag("isPacked", false),
      Flag("isCardSeen", false),
      Text("cards", ""),
      Flag("turn", false),
      Int("turnCount", 0),
      Text("lastAction", ""),
      Chips("lastBet", 0),
      Flag("sideShowAvailable", false),
      Flag("sideShowTurn", false),
      Flag("isSideShowPlayer", false),
      Flag("winner", false),
      Chips("lastWinningAmount", 0),
      Flag("dealer", dealer),
  };
}

}  // namespace server
