/*
 * Translates the table's server events into entities on two contexts: player, room and
 * notification data go to the table context, chips, lobby answers and lag reports to the network
 * context. Initialize attaches the listeners first, then replays a join if the client already sits
 * at a table, then queues its lobby requests. Player data passes through PlayerOf, which finds or
 * creates the entity, before the variables that carry the same id are added. Errors and tip
 * results go straight to toasts, when the toast screen exists.
 */
#include "client/net/InitializeTeenPattiNetworkSystem.h"

#include "client/core/AppEngine.h"
#include "client/ecs/Contexts.h"
#include "client/ecs/ContextsExtensions.h"
#include "client/ecs/NetworkContext.h"
#include "client/ecs/Refs.h"
#include "client/ecs/TeenPattiContext.h"
#include "client/net/NetworkEntityService.h"
#include "client/net/NetworkExtension.h"
#include "client/services/language/LanguageManager.h"
#include "client/services/screens/Loading.h"
#include "client/services/screens/Toast.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/netlib/LoggableText.h"
#include "platform/netlib/Room.h"
#include "platform/netlib/ServerClient.h"
#include "platform/netlib/ServerEvent.h"
#include "platform/netlib/User.h"
#include "protocol/ParamObject.h"

namespace {

using netlib::ServerEvent;
using netlib::ServerEventType;

constexpr std::string_view kLobby = "The Lobby";

void ToastError(const std::string& text) {
  if (Toast::Instance != nullptr) Toast::Instance->ShowError(text);
}

void HideLoading() {
  if (Loading::Instance != nullptr) Loading::Instance->Hide();
}

// The thanks for a tip in the player's language; the amount comes with the answer when the server says it.
std::string TipThanks(const protocol::ParamObject& params) {
  // With the default text and an amount of 50 the result is "Thank you for 50 point tip..".
  // Without an amount the server's own non-empty message replaces the whole text, and failing that
  // the placeholder is just cut out.
  std::string text = LanguageManager::GetString("tip_message", "Thank you for {0} point tip..");
  const auto placeholder = text.find("{0}");
  // A translation without the placeholder is shown as it stands, even when the server sent an
  // amount or a message.
  if (placeholder == std::string::npos) return text;
  if (const auto amount = params.FindLong("amount"))
    return text.replace(placeholder, 3, std::to_string(*amount));
  const std::string* message = params.FindUtfString("message");
  return message != nullptr && !message->empty() ? *message : text.replace(placeholder, 3, "");
}

}  // namespace

void InitializeTeenPattiNetworkSystem::Trace(const std::string& text) {
  // The text carries what the server sent (names, reasons): escaped and cut short.
  engine::Log::Info("{}", netlib::LoggableText(text, 400));
}

void InitializeTeenPattiNetworkSystem::Initialize() {
  NetworkContext& network = _contexts.network;
  client = network.hasConnection() ? network.connection().value : nullptr;
  if (client) {
    // Wraps a member function in a listener bound to this object, so the table of events below
    // stays one line each.
    auto on = [this](ServerEventType type,
                     void (InitializeTeenPattiNetworkSystem::*handler)(const ServerEvent&)) {
      client->AddEventListener(type, [this, handler](const ServerEvent& e) { (this->*handler)(e); });
    };
    using S = InitializeTeenPattiNetworkSystem;
    // The listeners are attached before the lag monitor is switched on and before the requests are
    // queued, so their events find a handler.
    on(ServerEventType::kConnectionLost, &S::OnConnectionLost);
    on(ServerEventType::kRoomJoin, &S::OnRoomJoin);
    on(ServerEventType::kRoomJoinError, &S::OnRoomJoinError);
    on(ServerEventType::kRoomVariablesUpdate, &S::OnRoomVariablesUpdate);
    on(ServerEventType::kUserVariablesUpdate, &S::OnUserVariablesUpdate);
    on(ServerEventType::kUserExitRoom, &S::OnUserExitRoom);
    on(ServerEventType::kUserEnterRoom, &S::OnUserEnterRoom);
    on(ServerEventType::kExtensionResponse, &S::OnExtensionResponse);
    on(ServerEventType::kPingPong, &S::OnPingPong);
    client->EnableLagMonitor(true, 5, 10);
    // Back after a drop: the table the server kept came before this scene; it is built as if just joined.
    if (const auto room = client->LastJoinedRoom(); room && room->IsJoined() && room->Group() == "table") {
      Trace("Back at table " + room->Name());
      // No join event will come for a table joined before the listeners existed, so one is built
      // by hand with just the fields OnRoomJoin reads.
      ServerEvent joined;
      joined.type = ServerEventType::kRoomJoin;
      joined.room = room;
      OnRoomJoin(joined);
    }
  }
  if (engine::Engine* engine = AppEngine::Get()) {
    const std::string& scene = engine->ActiveSceneName();
    analytics::Analytics::SetCurrentScreen(scene, scene);
  }
  // These requests are queued whether or not a client was found above, and also after a return to
  // a kept table.
  auto& commands = NetworkEntityService::singleton();
  commands.CreateObjectMessageEntity(CommandType::Chips, protocol::ParamObject::Create(),
                                     std::string(kLobby));
  commands.CreateObjectMessageEntity(CommandType::FetchBootAmounts, protocol::ParamObject::Create(),
                                     std::string(kLobby));
}

TeenPattiEntity* InitializeTeenPattiNetworkSystem::CreatePlayerEntity(const netlib::User& user) {
  TeenPattiEntity* e = _contexts.teenPatti.CreateEntity();
  // The entity starts with neutral values in all its parts, so table systems can read chips or
  // cards before the first variables arrive. It is keyed by the server's user id as text, the same
  // form the lookups and the variable entities use.
  e->isPlayer(true);
  e->isPlayerSelf(user.IsItMe());
  e->AddPlayerId(std::to_string(user.Id()));
  e->AddPlayerChips(0);
  e->isPlayerActive(false);
  e->AddPlayerCards("");
  e->AddLastWinningAmount(0);
  return e;
}

TeenPattiEntity* InitializeTeenPattiNetworkSystem::PlayerOf(const netlib::User& user) {
  // Looking up first keeps one entity per user id, since joins, arrivals and variable updates can
  // all mention the same user.
  if (TeenPattiEntity* e =
          ContextsExtensions::GetEntityWithPlayerId(_contexts.teenPatti, std::to_string(user.Id())))
    return e;
  return CreatePlayerEntity(user);
}

void InitializeTeenPattiNetworkSystem::DeliverVariables(const netlib::User& user) {
  // The result is not needed, only the effect: the player entity has to exist before variables
  // that refer to it by id.
  PlayerOf(user);
  const std::string id = std::to_string(user.Id());
  // Each variable becomes an entity of its own, so the receiving systems handle a full delivery
  // just like a single update.
  for (const auto& variable : user.GetVariables())
    _contexts.teenPatti.CreateEntity()->AddPlayerVariable(id, variable);
}

void InitializeTeenPattiNetworkSystem::OnConnectionLost(const ServerEvent& e) {
  Trace("Connection failed: " + e.reason);
}

void InitializeTeenPattiNetworkSystem::OnRoomJoin(const ServerEvent& e) {
  // Joining the lobby raises the same event, but it has no table to build and must not close the
  // boot selection or the loading screen.
  if (!e.room || e.room->Name() == kLobby) return;
  Trace("Room Join Successfully ");
  // The boot selection is over.
  if (_contexts.teenPatti.hasTeenPattiRefs()) {
    if (engine::Object* panel = _contexts.teenPatti.teenPattiRefs().value.bootAmountSelectionPanel)
      panel->SetActive(false);
  }
  HideLoading();
  // The client's current room is preferred over the event's; the event's room serves only when
  // there is no client.
  const auto room = client ? client->LastJoinedRoom() : e.room;
  if (!room) return;
  for (const auto& variable : room->GetVariables())
    _contexts.teenPatti.CreateEntity()->AddRoomVariable(variable);
  // The list is walked twice because it promises no particular order: the first pass stops at the
  // own player, the second delivers the others and skips him. With users A, me, B the order is me,
  // A, B.
  const auto& users = room->GetUserList();
  for (const auto& user : users) {
    if (user->IsItMe()) {
      DeliverVariables(*user);
      break;
    }
  }
  for (const auto& user : users) {
    if (!user->IsItMe()) DeliverVariables(*user);
  }
}

void InitializeTeenPattiNetworkSystem::OnRoomJoinError(const ServerEvent& e) {
  engine::Log::Error("Room Join Error: {}", netlib::LoggableText(e.errorMessage));
  // The loading screen is hidden after a failed join as well, otherwise it would stay over the
  // table scene.
  ToastError(LanguageManager::Format("msg_room_join_error", "Room Join Error: {0}", {e.errorMessage}));
  HideLoading();
}

void InitializeTeenPattiNetworkSystem::OnRoomVariablesUpdate(const ServerEvent& e) {
  // The event brings only the names of what changed; the values are read from the room the client
  // is in now.
  const auto room = client ? client->LastJoinedRoom() : nullptr;
  if (!room) return;
  for (const std::string& name : e.changedVars)
    _contexts.teenPatti.CreateEntity()->AddRoomVariable(room->GetVariable(name));
}

void InitializeTeenPattiNetworkSystem::OnUserVariablesUpdate(const ServerEvent& e) {
  const auto room = client ? client->LastJoinedRoom() : nullptr;
  // Updates for users who are not in the current room are dropped, so no player entity is made for
  // someone who sits elsewhere.
  if (!e.user || !room || !e.user->IsJoinedInRoom(room)) return;
  PlayerOf(*e.user);
  const std::string id = std::to_string(e.user->Id());
  for (const std::string& name : e.changedVars) {
    // A name that no longer has a variable behind it is skipped, so no entity carries a null
    // variable.
    if (auto variable = e.user->GetVariable(name))
      _contexts.teenPatti.CreateEntity()->AddPlayerVariable(id, variable);
  }
}

void InitializeTeenPattiNetworkSystem::OnUserEnterRoom(const ServerEvent& e) {
  Trace("User Enter in room " + (e.room ? e.room->Name() : std::string()));
  // A newcomer who was seated before he entered brings his variables with him; no update repeats them.
  if (!e.user || !e.room || e.room->Name() == kLobby || e.user->GetVariables().empty()) return;
  const auto room = client ? client->LastJoinedRoom() : nullptr;
  // Only arrivals at the table being shown count. Rooms are compared by name, so two different
  // objects for the same room still match.
  if (room && room->Name() == e.room->Name()) DeliverVariables(*e.user);
}

void InitializeTeenPattiNetworkSystem::OnUserExitRoom(const ServerEvent& e) {
  // Everything below needs the user: his id finds the entity, and his variables and his place in
  // the room are then cleared.
  if (!e.user) return;
  Trace("User exit from room " + e.user->Name());
  // The entity is not destroyed here; it only loses its player mark, and a user who never got an
  // entity is passed over.
  if (TeenPattiEntity* player =
          ContextsExtensions::GetEntityWithPlayerId(_contexts.teenPatti, std::to_string(e.user->Id())))
    player->isPlayer(false);
  // Clearing the variables means that if the same user object comes back, OnUserEnterRoom finds no
  // old values to deliver.
  e.user->SetVariablesNull();
  if (const auto room = client ? client->LastJoinedRoom() : nullptr) room->RemoveUser(*e.user);
}

void InitializeTeenPattiNetworkSystem::OnExtensionResponse(const ServerEvent& e) {
  // A missing parameter object becomes an empty one, so the lookups below simply find nothing.
  const auto params = e.params ? e.params : protocol::ParamObject::Create();
  if (e.cmd == "chips") {
    // The entity is made only when the value is there, so a faulty answer cannot show up as a
    // balance of zero.
    if (const auto chips = params->FindLong("chips")) {
      _contexts.network.CreateEntity()->AddLongVar("chips", *chips);
    } else {
      Trace("Response chips has no 64-bit \"chips\"; ignored");
    }
  } else if (e.cmd == "notification") {
    _contexts.teenPatti.CreateEntity()->AddNotification(params);
  } else if (e.cmd == "error") {
    const std::string* message = params->FindUtfString("message");
    ToastError(message != nullptr ? *message : std::string());
  } else if (e.cmd == "fetch_boot_amounts" || e.cmd == "hand_history") {
    // Both answers are passed on whole, under their own command name.
    _contexts.network.CreateEntity()->AddObjectVar(e.cmd, params);
  } else if (e.cmd == "send_tips_response") {
    // An absent "success" counts as a failure and leads to the error toast, whose text is empty
    // when there is no message either.
    if (params->FindBool("success").value_or(false)) {
      if (Toast::Instance != nullptr) Toast::Instance->ShowSuccess(TipThanks(*params));
    } else {
      const std::string* message = params->FindUtfString("message");
      ToastError(message != nullptr ? *message : std::string());
    }
  } else if (e.cmd == "too_many_requests") {
    const std::string* refused = params->FindUtfString("command");
    Trace("The server refused " + (refused != nullptr ? *refused : std::string("a command")) +
          " for now: too many requests");
  } else {
    Trace("Action for cmd=" + e.cmd + " not found!");
  }
}

void InitializeTeenPattiNetworkSystem::OnPingPong(const ServerEvent& e) {
  _contexts.network.CreateEntity()->AddPingPongCommand(e.lagValue);
}
