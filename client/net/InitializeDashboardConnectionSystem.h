#pragma once
#include <functional>
#include <memory>
#include <string>

#include "client/ecs/ComponentTypes.h"
#include "platform/ecs/Systems.h"

class Contexts;
namespace netlib {
struct ServerEvent;
}

// The lobby's bridge to the server: when the lobby pipeline starts it asks "The Lobby" for everything the
// lobby shows, and turns each answer into a named variable entity on the network context, which the
// lobby's screens listen for by name. Lag reports become PingPongCommand entities.
class InitializeDashboardConnectionSystem final : public ecs::IInitializeSystem {
 public:
  // `onDeleteUser` runs on the "delete_user" answer: the second link of an account merge.
  InitializeDashboardConnectionSystem(Contexts& contexts, std::function<void()> onDeleteUser);
  void Initialize() override;

  static void trace(const std::string& text);

 private:
  void OnConnectionLost(const netlib::ServerEvent& e);
  void OnExtensionResponse(const netlib::ServerEvent& e);
  void OnPingPong(const netlib::ServerEvent& e);
  void QueueChipsAfter(float seconds, int more);

  Contexts& _contexts;
  ServerClientPtr client;
  std::function<void()> _onDeleteUser;
  // Shared with the delayed chip requests: they go out only while this system (its scene) lives.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
