/*
 * Turns button clicks at the table into their effects. Each click entity plays the sound, goes
 * through one switch on its type and is then destroyed. Server actions become message entities
 * through NetworkEntityService, stake steps and panel hiding become one-shot entities in the table
 * context for other handlers, and leaving sets the next scene and a leave command. The bet amount
 * is read from SelectedBet, which BetPlusMinusHandler keeps up to date.
 */
#include "client/table_ui/ButtonClickHandleSystem.h"

#include "client/ecs/Contexts.h"
#include "client/ecs/NetworkContext.h"
#include "client/net/NetworkEntityService.h"
#include "client/services/audio/AudioService.h"
#include "client/table_ui/ButtonType.h"
#include "protocol/ParamObject.h"

namespace {

// "bet" with the stepper's amount and "isBlind"; a place-bet also carries "show" and "table_show".
ParamObjectPtr Bet(TeenPattiContext& table, bool isBlind) {
  auto message = protocol::ParamObject::Create();
  // The amount is read at the moment of the click; with no SelectedBet yet, 0 is sent.
  message->PutLong("bet", table.hasSelectedBet() ? table.selectedBet().Value : 0);
  message->PutBool("isBlind", isBlind);
  return message;
}

// Builds on Bet so that a place-bet and a side show carry the amount and blind flag under the same
// keys.
ParamObjectPtr PlaceBet(TeenPattiContext& table, bool isBlind, bool show, bool tableShow) {
  auto message = Bet(table, isBlind);
  message->PutBool("show", show);
  message->PutBool("table_show", tableShow);
  return message;
}

ParamObjectPtr Flag(const char* key, bool value) {
  auto message = protocol::ParamObject::Create();
  message->PutBool(key, value);
  return message;
}

}  // namespace

ButtonClickHandleSystem::ButtonClickHandleSystem(Contexts& contexts)
    : ReactiveSystem(contexts.teenPatti.CreateCollector(TeenPattiMatcher::ButtonClick())),
      _contexts(contexts) {}

void ButtonClickHandleSystem::Execute(std::vector<TeenPattiEntity*>& entities) {
  TeenPattiContext& table = _contexts.teenPatti;
  NetworkEntityService& net = NetworkEntityService::singleton();
  // The message is moved into the service, so each call needs a freshly built one.
  const auto send = [&net](CommandType type, ParamObjectPtr message) {
    net.CreateObjectMessageEntity(type, std::move(message));
  };
  // BetButtonsPanelSystem picks this entity up, fades the panel out and destroys it, so the panel
  // closes without waiting for the server to end the turn.
  const auto hideBetPanel = [&table] { table.CreateEntity()->isHideBetPanel(true); };
  // The target scene is stored before the leave command is made, so it is already there for
  // whatever handles the leave.
  const auto leaveFor = [&](const char* scene) {
    table.ReplaceSceneToLoad(scene);
    _contexts.network.CreateEntity()->isLeaveRoomCommand(true);
  };
  for (TeenPattiEntity* e : entities) {
    // Played before the switch, so the sound does not depend on what the click does.
    AudioService::Singleton().Play(SoundType::ButtonClick, 0);
    switch (e->buttonClick().value) {
      case ButtonType::BLIND:
        send(CommandType::PlaceBet, PlaceBet(table, true, false, false));
        hideBetPanel();
        break;
      case ButtonType::CHAAL:
        send(CommandType::PlaceBet, PlaceBet(table, false, false, false));
        hideBetPanel();
        break;
      // A show is a place-bet with "show" set; a table show sets "table_show" instead. The two
      // flags are never both true here.
      case ButtonType::SHOW:
        send(CommandType::PlaceBet, PlaceBet(table, false, true, false));
        hideBetPanel();
        break;
      case ButtonType::TABLE_SHOW:
        send(CommandType::PlaceBet, PlaceBet(table, false, false, true));
        hideBetPanel();
        break;
      // A side show is its own command and carries just the bet and the blind flag.
      case ButtonType::SIDE_SHOW:
        send(CommandType::SideShow, Bet(table, false));
        hideBetPanel();
        break;
      case ButtonType::PACK:
        send(CommandType::Pack, protocol::ParamObject::Create());
        hideBetPanel();
        break;
      // Seeing the cards does not end the turn, so the bet panel stays open.
      case ButtonType::SEE_CARDS:
        send(CommandType::SeeCards, protocol::ParamObject::Create());
        break;
      // Accept and reject share one command and differ in the flag; sitting out and in work the
      // same way.
      case ButtonType::ACCEPT:
        send(CommandType::SideShowResponse, Flag("isAccept", true));
        break;
      case ButtonType::REJECT:
        send(CommandType::SideShowResponse, Flag("isAccept", false));
        break;
      case ButtonType::SIT_OUT:
        send(CommandType::SitOut, Flag("isSitOut", true));
        break;
      case ButtonType::SIT_IN:
        send(CommandType::SitOut, Flag("isSitOut", false));
        break;
      case ButtonType::SEND_TIPS:
        send(CommandType::SendTips, protocol::ParamObject::Create());
        break;
      // Nothing is sent for a stake step: BetPlusMinusHandler takes the entity, changes the amount
      // and destroys it.
      case ButtonType::BET_PLUS:
        table.CreateEntity()->isBetPlus(true);
        break;
      case ButtonType::BET_MINUS:
        table.CreateEntity()->isBetMinus(true);
        break;
      case ButtonType::BACK_TO_LOBBY:
        leaveFor("Dashboard");
        break;
      // Leaves the room just as going to the lobby does, but names the table scene as the next
      // one.
      case ButtonType::CHANGE_TABLE:
        leaveFor("TeenPatti");
        break;
      case ButtonType::RAISE:
        break;
    }
    // Without this the click entity would stay in the context after it has been handled.
    e->isDestroy(true);
  }
}
