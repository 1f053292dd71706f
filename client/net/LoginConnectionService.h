#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/netlib/fwd.h"

class Contexts;

namespace netlib {
struct ServerEvent;
}

// Opens the one connection to the game server: creates the client, connects to the configured host and
// zone, logs into the zone with the ID token as the only credential, joins "The Lobby" and then loads
// the lobby scene. The connected client is kept in the network context's Connection component.
class LoginConnectionService {
 public:
  static LoginConnectionService& singleton();

  // Called by the login scene before its pipeline starts.
  void Initialize(Contexts& contexts);
  // Starts a new attempt with a freshly refreshed ID token (none when there is no token); a previous
  // client loses its listeners and is disconnected. Called on the frame thread.
  void Login(std::optional<std::string> idToken);

  // Makes the login screen's button clickable again when an attempt ends; set by the login screen.
  std::function<void()> enableLoginButton;

  std::shared_ptr<netlib::ServerClient> client;
  std::optional<std::string> token;

 private:
  void OnConnection(const netlib::ServerEvent& e);
  void OnConnectionLost(const netlib::ServerEvent& e);
  void OnLogin(const netlib::ServerEvent& e);
  void OnLoginError(const netlib::ServerEvent& e);
  void OnRoomJoin(const netlib::ServerEvent& e);
  void OnRoomJoinError(const netlib::ServerEvent& e);
  void EnableLoginButton();

  Contexts* _contexts = nullptr;
};
