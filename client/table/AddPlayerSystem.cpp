/*
 * Links players to seat views. A run does nothing until the local player, the slot list and the
 * local slot are all present; then each player without a view gets the one at his relative index,
 * unless that view is missing or taken.
 */
#include "client/table/AddPlayerSystem.h"

#include "client/ecs/Contexts.h"
#include "client/table/ISeatView.h"
#include "platform/engine/Log.h"

namespace {
using M = TeenPattiMatcher;
using L = TeenPattiComponentsLookup;
}  // namespace

AddPlayerSystem::AddPlayerSystem(Contexts& contexts)
    : ReactiveSystem(contexts.teenPatti.CreateCollector(M::AllOf({L::Player, L::Slot}))),
      _contexts(contexts),
      _players(contexts.teenPatti.GetGroup(M::AllOf({L::Player, L::Slot}))) {}

// Adding kSeats keeps the left side of % from going negative. With mySlot 1, slot 1 gives 0, slot
// 0 gives 1 and slot 3 gives (1 - 3 + 5) % 5 = 3.
std::optional<int> AddPlayerSystem::SeatIndex(int mySlot, int slot) {
  if (mySlot < 0 || mySlot >= kSeats || slot < 0 || slot >= kSeats) return std::nullopt;
  return (mySlot - slot + kSeats) % kSeats;
}

void AddPlayerSystem::Execute(std::vector<TeenPattiEntity*>&) {
  TeenPattiContext& table = _contexts.teenPatti;
  // Takes the whole group rather than the changed entities, so players passed over in an earlier
  // run are tried again.
  _players.GetEntities(_snapshot);
  bool selfKnown = false;
  for (TeenPattiEntity* p : _snapshot)
    selfKnown = selfKnown || p->isPlayerSelf();
  if (!selfKnown || !table.hasSlots() || !table.hasMySlot()) return;
  const SeatViewList& slots = table.slots().value;
  const int mySlot = table.mySlot().value;
  for (TeenPattiEntity* player : _snapshot) {
    if (player->hasPlayerView()) continue;
    // Slots outside the five seats were logged when they arrived; such a player waits unseated.
    const auto index = SeatIndex(mySlot, player->slot().value);
    if (!index || *index >= static_cast<int>(slots.size()) ||
        slots[static_cast<std::size_t>(*index)] == nullptr)
      continue;
    ISeatView* view = slots[static_cast<std::size_t>(*index)];
    bool taken = false;
    // This also sees players seated earlier in the same loop, so two with the same slot cannot
    // share a view.
    for (TeenPattiEntity* other : _snapshot)
      taken = taken || (other != player && other->hasPlayerView() && other->playerView().value == view);
    if (taken) {
      engine::Log::Error("Player {} has slot {}, whose seat is taken; not seated", player->playerId().Value,
                         player->slot().value);
      continue;
    }
    view->Link(player);
    player->AddPlayerView(view).AddViewIndex(view->ViewIndex());
    view->SetPlayer(true);
  }
}
