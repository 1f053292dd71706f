/*
 * Carries out card-show commands: each one names a player by id, and that player's hand text is
 * turned into cards by the installed deck and handed to the seat view. The command entity is the
 * only input, and it is marked for destruction whether or not the cards could be shown. A bad hand
 * text is logged and still passed to the view.
 */
#include "client/table/VisibleCardSystem.h"

#include "client/ecs/Contexts.h"
#include "client/ecs/ContextsExtensions.h"
#include "client/table/Cards.h"
#include "client/table/ISeatView.h"
#include "platform/engine/Log.h"
#include "platform/netlib/LoggableText.h"

VisibleCardSystem::VisibleCardSystem(Contexts& contexts)
    : ReactiveSystem(contexts.teenPatti.CreateCollector(TeenPattiMatcher::CardShowCommand())),
      _contexts(contexts) {}

void VisibleCardSystem::Execute(std::vector<TeenPattiEntity*>& entities) {
  TeenPattiContext& table = _contexts.teenPatti;
  for (TeenPattiEntity* e : entities) {
    const auto& command = e->cardShowCommand();
    TeenPattiEntity* player =
        command.value.empty() ? nullptr : ContextsExtensions::GetEntityWithPlayerId(table, command.value);
    // The pointers are tested before they are used further along the chain, so a missing view or
    // deck skips the reveal instead of crashing.
    if (player != nullptr && player->isPlayerActive() && !player->isPlayerPack() && player->hasPlayerView() &&
        player->playerView().value != nullptr && player->hasPlayerCards() &&
        !player->playerCards().value.empty() && table.hasCards() && table.cards().value != nullptr) {
      const std::string& text = player->playerCards().value;
      // A member buffer, so its room is reused from one reveal to the next.
      std::vector<Card>& cards = _cards;
      table.cards().value->GetCards(text, cards);
      // Two cards, or three of which one has no image, both count as not named.
      bool named = cards.size() >= 3;
      for (const Card& card : cards)
        named = named && static_cast<bool>(card.image);
      // Just the latest bad text is remembered, so repeated reveals of one hand log once.
      if (!named && text != _lastBadCards) {
        engine::Log::Error(
            "Player {} holds \"{}\", which names no three cards of the deck; those stay face down",
            command.value, netlib::LoggableText(text));
        _lastBadCards = text;
      }
      player->playerView().value->ShowCards(cards, command.hideAfter);
    }
    // Done outside the check, so a command that could not be met is not left behind.
    e->isDestroy(true);
  }
}
