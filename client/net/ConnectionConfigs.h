#pragma once
#include <cstdint>
#include <string>

// Where the client connects: set by the login scene from the command line or from the bundled server.
class ConnectionConfigs {
 public:
  std::string host = "127.0.0.1";
  std::string zone = "TeenPatti";
  std::uint16_t port = 9933;
  // How long the client waits for the server: the connection's handshake (wall clock), then the answer
  // to the zone login and to the lobby join (game time, each).
  int connectTimeoutSeconds = 10;
  float answerTimeoutSeconds = 10;
};
