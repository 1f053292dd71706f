/*
 * Reacts when an entity comes to be player, view and winner at once, and starts an amount flight
 * from the pot label to that player's chip label. The pot label and the configs come from the
 * table context; if either is absent, the whole batch is dropped.
 */
#include "client/table_ui/MoveWinCoinAnimationSystem.h"

#include "client/ecs/Contexts.h"
#include "client/table_ui/AmountFlight.h"
#include "client/table_ui/PlayerViewHolder.h"
#include "client/table_ui/TeenPattiConfigs.h"
#include "platform/engine/Label.h"
#include "platform/engine/Object.h"

namespace {
using M = TeenPattiMatcher;
using L = TeenPattiComponentsLookup;
constexpr float kFlightSeconds = 2;
}  // namespace

MoveWinCoinAnimationSystem::MoveWinCoinAnimationSystem(Contexts& contexts)
    : ReactiveSystem(contexts.teenPatti.CreateCollector(M::AllOf({L::Player, L::PlayerView, L::Winner}))),
      _contexts(contexts) {}

void MoveWinCoinAnimationSystem::Execute(std::vector<TeenPattiEntity*>& entities) {
  TeenPattiContext& table = _contexts.teenPatti;
  engine::Label* pot = table.hasPotAmount() ? table.potAmount().value : nullptr;
  TeenPattiConfigs* configs = table.hasTeenPattiConfigs() ? table.teenPattiConfigs().value : nullptr;
  if (pot == nullptr || configs == nullptr) return;
  for (TeenPattiEntity* e : entities) {
    // Filter passes everything and an entity may have changed since it was collected, so the three
    // conditions are tested again.
    if (!e->isPlayer() || !e->hasPlayerView() || !e->isWinner()) continue;
    PlayerViewHolder* view = PlayerViewHolder::Of(e->playerView().value);
    if (view == nullptr || view->playerChips == nullptr) continue;
    // A winner without a recorded amount still gets a flight, with 0.
    const std::int64_t amount = e->hasLastWinningAmount() ? e->lastWinningAmount().value : 0;
    engine::Object& chips = view->playerChips->GetObject();
    FlyAmount(*configs, chips, pot->GetObject(), chips, amount, kFlightSeconds);
  }
}
