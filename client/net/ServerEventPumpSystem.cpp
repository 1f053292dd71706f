/*
 * Passes the execute and teardown steps of the scene's pipeline on to the server client, which is
 * looked up in the network context each time; without a connection both do nothing.
 */
#include "client/net/ServerEventPumpSystem.h"

#include "client/ecs/Contexts.h"
#include "client/ecs/NetworkContext.h"
#include "platform/netlib/ServerClient.h"

void ServerEventPumpSystem::Execute() {
  NetworkContext& network = _contexts.network;
  if (!network.hasConnection()) return;
  if (const auto& client = network.connection().value) client->ProcessEvents();
}

void ServerEventPumpSystem::TearDown() {
  NetworkContext& network = _contexts.network;
  if (!network.hasConnection()) return;
  if (const auto& client = network.connection().value) client->RemoveAllEventListeners();
}
