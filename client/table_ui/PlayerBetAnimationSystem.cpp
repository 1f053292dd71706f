/*
 * Turns bet commands into a flying amount and a sound. The collector gathers entities that gained
 * a bet command; Execute marks each for destruction, finds the bettor's seat view through the
 * player id, and hands the objects of the chips and pot labels to FlyAmount. It changes no chip or
 * pot value itself.
 */
#include "client/table_ui/PlayerBetAnimationSystem.h"

#include "client/ecs/Contexts.h"
#include "client/ecs/ContextsExtensions.h"
#include "client/services/audio/AudioService.h"
#include "client/table_ui/AmountFlight.h"
#include "client/table_ui/PlayerViewHolder.h"
#include "client/table_ui/TeenPattiConfigs.h"
#include "platform/engine/Label.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"

namespace {
using M = TeenPattiMatcher;
constexpr float kFlightSeconds = 1;
}  // namespace

PlayerBetAnimationSystem::PlayerBetAnimationSystem(Contexts& contexts)
    : ReactiveSystem(contexts.teenPatti.CreateCollector(M::PlayerBetCommand())), _contexts(contexts) {}

void PlayerBetAnimationSystem::Execute(std::vector<TeenPattiEntity*>& entities) {
  TeenPattiContext& table = _contexts.teenPatti;
  engine::Label* pot = table.hasPotAmount() ? table.potAmount().value : nullptr;
  TeenPattiConfigs* configs = table.hasTeenPattiConfigs() ? table.teenPattiConfigs().value : nullptr;
  for (TeenPattiEntity* e : entities) {
    // The component is tested again because an entity can lose it between being collected and this
    // run.
    if (!e->hasPlayerBetCommand()) continue;
    // Marking comes before the seat check, so a bet that cannot be animated is used up too; the
    // command is still read below.
    e->isDestroy(true);
    const auto& command = e->playerBetCommand();
    TeenPattiEntity* player = ContextsExtensions::GetEntityWithPlayerId(table, command.id);
    PlayerViewHolder* view = player != nullptr && player->hasPlayerView()
                                 ? PlayerViewHolder::Of(player->playerView().value)
                                 : nullptr;
    if (view == nullptr || view->playerChips == nullptr || pot == nullptr || configs == nullptr) {
      // Only a seated player's bet flies; the chips and the pot come from the server all the same.
      engine::Log::Info("bet of {} by player {} not animated: no seat", command.bet, command.id);
      continue;
    }
    FlyAmount(*configs, pot->GetObject(), view->playerChips->GetObject(), pot->GetObject(), command.bet,
              kFlightSeconds);
    AudioService::Singleton().Play(SoundType::ChipsPot, 0);
  }
}
