/*
 * Disconnects the network context's client, doing nothing when the Connection component is absent
 * or holds a null client.
 */
#include "client/core/QuitConnection.h"

#include "client/ecs/Contexts.h"
#include "client/ecs/NetworkContext.h"
#include "platform/netlib/ServerClient.h"

void QuitConnection(Contexts& contexts) {
  if (!contexts.network.hasConnection()) return;
  if (const auto& client = contexts.network.connection().value) client->Disconnect();
}
