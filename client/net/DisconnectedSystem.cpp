#include "client/net/DisconnectedSystem.h"

#include "client/core/AppEngine.h"
#include "client/ecs/Contexts.h"
#include "client/ecs/NetworkContext.h"
#include "client/net/LoginConnectionService.h"
#include "platform/engine/Engine.h"
#include "platform/netlib/ServerClient.h"

void DisconnectedSystem::Execute() {
  if (isLoadingScene) return;
  engine::Engine* engine = AppEngine::Get();
  if (engine == nullptr || engine->ActiveSceneName() == "Login") return;
  // A connection on its way counts as there: the login service may be signing another account in.
  NetworkContext& network = _contexts.network;
  const ServerClientPtr client = network.hasConnection() ? network.connection().value : nullptr;
  if (client && (client->IsConnected() || client->IsConnecting())) return;
  isLoadingScene = true;
  // The login screen says so and offers to connect again.
  LoginConnectionService::singleton().NoteConnectionLost("the connection to the server is gone in " +
                                                         engine->ActiveSceneName());
  engine->LoadScene("Login");
}
