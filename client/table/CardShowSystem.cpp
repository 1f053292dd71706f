/*
 * Turns three kinds of event into CardShowCommand entities: the local player seeing his cards, a
 * result, and an accepted side show. It turns no card itself; each command names a player and a
 * hide delay, where 0 sets no time limit.
 */
#include "client/table/CardShowSystem.h"

#include "client/ecs/Contexts.h"
#include "client/ecs/ContextsExtensions.h"

namespace {
using M = TeenPattiMatcher;
using L = TeenPattiComponentsLookup;
}  // namespace

// The first two triggers also fire on removal, and Filter passes everything, so Execute must test
// what each entity still holds.
CardShowSystem::CardShowSystem(Contexts& contexts)
    : ReactiveSystem(contexts.teenPatti.CreateCollector(
          {ecs::AddedOrRemoved(M::AllOf({L::Player, L::PlayerView, L::PlayerSeen, L::PlayerSelf})),
           ecs::AddedOrRemoved(M::ResultDeclareCommand()), ecs::Added(M::SideShowAccept())})),
      _contexts(contexts),
      _holding(contexts.teenPatti.GetGroup(M::AllOf({L::Player, L::PlayerView, L::PlayerCards}))) {}

void CardShowSystem::ShowCards(const std::string& playerId, int hideAfter) {
  _contexts.teenPatti.CreateEntity()->AddCardShowCommand(playerId, hideAfter);
}

void CardShowSystem::Execute(std::vector<TeenPattiEntity*>& entities) {
  TeenPattiContext& table = _contexts.teenPatti;
  for (TeenPattiEntity* e : entities) {
    // The local player saw his cards (or a new hand cleared that): his own stay face up until the reset.
    if (e->isPlayer() && e->isPlayerSeen()) {
      table.CreateEntity()->isCardSeen(true);
      ShowCards(e->playerId().Value, 0);
    }
    if (e->hasResultDeclareCommand()) {
      const bool gameOver = e->resultDeclareCommand().isGameOver;
      _holding.GetEntities(_players);
      for (ecs::Entity* raw : _players) {
        auto* player = static_cast<TeenPattiEntity*>(raw);
        // Packed players are skipped at any result. Of the rest, a finished game shows only the
        // local player's cards, any other result everyone's.
        if (player->isPlayerPack()) continue;
        if (!gameOver || player->isPlayerSelf()) ShowCards(player->playerId().Value, 0);
      }
    }
    if (e->hasSideShowAccept()) {
      const auto& accept = e->sideShowAccept();
      TeenPattiEntity* from = ContextsExtensions::GetEntityWithPlayerId(table, accept.fromId);
      TeenPattiEntity* to = ContextsExtensions::GetEntityWithPlayerId(table, accept.toId);
      // Each side sees the other's cards: if the local player is fromId, toId's are shown, and the
      // reverse. For a side show between two others neither line applies. Both players must still
      // exist.
      if (from != nullptr && from->isPlayerSelf() && to != nullptr) ShowCards(accept.toId, 3);
      if (to != nullptr && to->isPlayerSelf() && from != nullptr) ShowCards(accept.fromId, 3);
      e->isDestroy(true);
    }
  }
}
