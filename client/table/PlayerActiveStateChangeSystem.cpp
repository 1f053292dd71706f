/*
 * Copies the active flag of each player with a view to his seat on every Execute, without
 * comparing it to the value sent before.
 */
#include "client/table/PlayerActiveStateChangeSystem.h"

#include "client/ecs/Contexts.h"
#include "client/table/ISeatView.h"

PlayerActiveStateChangeSystem::PlayerActiveStateChangeSystem(Contexts& contexts)
    : _players(contexts.teenPatti.GetGroup(TeenPattiMatcher::AllOf(
          {TeenPattiComponentsLookup::Player, TeenPattiComponentsLookup::PlayerView}))) {}

void PlayerActiveStateChangeSystem::Execute() {
  for (TeenPattiEntity* p : _players.GetEntities(_snapshot)) {
    if (p->playerView().value != nullptr) p->playerView().value->SetViewActive(p->isPlayerActive());
  }
}
