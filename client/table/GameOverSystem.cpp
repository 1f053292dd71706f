/*
 * Clears the turn and dealer flags across the player group when a game-over entity is collected.
 */
#include "client/table/GameOverSystem.h"

#include "client/ecs/Contexts.h"

GameOverSystem::GameOverSystem(Contexts& contexts)
    : ReactiveSystem(contexts.teenPatti.CreateCollector(TeenPattiMatcher::GameOver())),
      _players(contexts.teenPatti.GetGroup(TeenPattiMatcher::Player())) {}

void GameOverSystem::Execute(std::vector<TeenPattiEntity*>& entities) {
  for ([[maybe_unused]] TeenPattiEntity* e : entities) {
    // The group matches on Player alone, so clearing these flags does not change its membership.
    for (TeenPattiEntity* player : _players.GetEntities(_snapshot))
      player->isPlayerTurn(false).isPlayerDealer(false);
  }
}
