#include "client/net/DisconnectedSystem.h"

#include <string>

#include "client/core/AppEngine.h"
#include "client/ecs/Contexts.h"
#include "client/ecs/NetworkContext.h"
#include "client/net/LoginConnectionService.h"
#include "client/net/ReconnectService.h"
#include "platform/engine/Engine.h"
#include "platform/netlib/ServerClient.h"

void DisconnectedSystem::Execute() {
  if (isLoadingScene) return;
  engine::Engine* engine = AppEngine::Get();
  if (engine == nullptr || engine->ActiveSceneName() == "Login") return;
  ReconnectService& reconnect = ReconnectService::singleton();
  if (reconnect.Active()) return;
  // A connection on its way counts as there: the login service may be signing another account in.
  NetworkContext& network = _contexts.network;
  const ServerClientPtr client = network.hasConnection() ? network.connection().value : nullptr;
  if (client && (client->IsConnected() || client->IsConnecting())) return;
  // Why it ended comes with the connection-lost event, which the pump may not have delivered yet: a few
  // frames are waited for it.
  const std::string reason = client ? client->LostReason() : std::string();
  if (client && reason.empty() && ++framesWithoutReason < kFramesForReason) return;
  // A drop is tried again, with the seat held; a deliberate end (or no hold) goes to the login screen.
  if (reconnect.Begin(engine->ActiveSceneName(), reason)) return;
  isLoadingScene = true;
  // The login screen says so and offers to connect again.
  LoginConnectionService::singleton().NoteConnectionLost("the connection to the server is gone in " +
                                                         engine->ActiveSceneName());
  engine->LoadScene("Login");
}
