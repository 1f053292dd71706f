/*
 * Consumes leave commands from the network context, looking the client up once per pass. A command
 * is marked for destruction with or without a connection, so it is not carried over to a later
 * one.
 */
#include "client/net/LeaveRoomSystem.h"

#include "client/ecs/Contexts.h"
#include "client/services/language/LanguageManager.h"
#include "client/services/screens/Loading.h"
#include "platform/netlib/ServerClient.h"
#include "platform/netlib/User.h"

LeaveRoomSystem::LeaveRoomSystem(Contexts& contexts)
    : ReactiveSystem(contexts.network.CreateCollector(NetworkMatcher::LeaveRoomCommand())),
      _contexts(contexts) {}

void LeaveRoomSystem::Execute(std::vector<NetworkEntity*>& entities) {
  NetworkContext& network = _contexts.network;
  const ServerClientPtr client = network.hasConnection() ? network.connection().value : nullptr;
  for (NetworkEntity* e : entities) {
    if (client) {
      client->LeaveRoom();
      // MySelf() can be null, so the variables are cleared only when there is a user to clear them
      // on.
      if (const auto me = client->MySelf()) me->SetVariablesNull();
    }
    if (Loading::Instance != nullptr)
      Loading::Instance->Show(LanguageManager::GetString("msg_loading", "Loading.."));
    e->isDestroy(true);  // consumed, like every command entity
  }
}
