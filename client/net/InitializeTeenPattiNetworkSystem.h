#pragma once
#include <string>

#include "client/ecs/ComponentTypes.h"
#include "platform/ecs/Systems.h"

class Contexts;
class TeenPattiEntity;
namespace netlib {
class User;
struct ServerEvent;
}  // namespace netlib

// The table's bridge to the server. When the table pipeline starts it attaches to the shared client,
// switches lag monitoring on and asks the lobby for the chips and the boot amounts; from then on it turns
// the table's room join, variable updates, arrivals, departures, responses and lag reports into entities
// for the table systems. Room variables are delivered before any player variable, the own player first.
class InitializeTeenPattiNetworkSystem final : public ecs::IInitializeSystem {
 public:
  explicit InitializeTeenPattiNetworkSystem(Contexts& contexts) : _contexts(contexts) {}
  void Initialize() override;

  // The player entity of a server user: a player, self or not, with no chips, cards or winnings yet.
  TeenPattiEntity* CreatePlayerEntity(const netlib::User& user);
  static void Trace(const std::string& text);

 private:
  void OnConnectionLost(const netlib::ServerEvent& e);
  void OnRoomJoin(const netlib::ServerEvent& e);
  void OnRoomJoinError(const netlib::ServerEvent& e);
  void OnRoomVariablesUpdate(const netlib::ServerEvent& e);
  void OnUserVariablesUpdate(const netlib::ServerEvent& e);
  void OnUserExitRoom(const netlib::ServerEvent& e);
  void OnUserEnterRoom(const netlib::ServerEvent& e);
  void OnExtensionResponse(const netlib::ServerEvent& e);
  void OnPingPong(const netlib::ServerEvent& e);
  // The user's player entity, made when it has none.
  TeenPattiEntity* PlayerOf(const netlib::User& user);
  void DeliverVariables(const netlib::User& user);

  Contexts& _contexts;
  ServerClientPtr client;
};
