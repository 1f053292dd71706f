#include "client/table_ui/SeeCardButtonSystem.h"

#include "client/ecs/Contexts.h"
#include "client/services/audio/AudioService.h"
#include "client/table_ui/PlayerViewHolder.h"
#include "platform/engine/Object.h"

namespace {
using M = TeenPattiMatcher;
using L = TeenPattiComponentsLookup;

void SetSeeCard(TeenPattiEntity* player, bool shown) {
  PlayerViewHolder* view = PlayerViewHolder::Of(player->playerView().value);
  if (view != nullptr && view->seeCardButton != nullptr) view->seeCardButton->SetActive(shown);
}
}  // namespace

SeeCardButtonSystem::SeeCardButtonSystem(Contexts& contexts)
    : ReactiveSystem(contexts.teenPatti.CreateCollector(
          {ecs::AddedOrRemoved(M::GameRunning()),
           ecs::AddedOrRemoved(M::AnyOf({L::ResultDeclareCommand, L::ResetGame, L::StartCountDown})),
           ecs::AddedOrRemoved(M::AllOf({L::Player, L::PlayerView, L::PlayerSeen}))})),
      _seated(contexts.teenPatti.GetGroup(M::AllOf({L::Player, L::PlayerView}))) {}

void SeeCardButtonSystem::Execute(std::vector<TeenPattiEntity*>& entities) {
  ecs::Group& seated = _seated;
  for (TeenPattiEntity* e : entities) {
    if (e->isGameRunning()) {
      // At a new hand nobody has seen yet; a table opened in the middle of one (joined, or back after a
      // drop) already knows who has: the local player's button only while blind, the others' markers
      // once they have seen.
      for (TeenPattiEntity* p : seated.GetEntities(_snapshot)) {
        const bool playing = p->isPlayerActive() && !p->isPlayerPack();
        SetSeeCard(p, playing && (p->isPlayerSelf() ? !p->isPlayerSeen() : p->isPlayerSeen()));
      }
      e->isDestroy(true);
    }
    if (e->isPlayer() && e->hasPlayerView()) {
      if (e->isPlayerSeen()) AudioService::Singleton().Play(SoundType::CardSeen, 0);
      SetSeeCard(e, e->isPlayerSelf() ? !e->isPlayerSeen() : e->isPlayerSeen());
    }
    if (e->hasResultDeclareCommand() || e->isResetGame() || e->hasStartCountDown()) {
      for (TeenPattiEntity* p : seated.GetEntities(_snapshot))
        SetSeeCard(p, false);
    }
  }
}
