#pragma once
#include <cstdint>
#include <string>

// Where the client connects: set by the login scene from the command line or from the bundled server.
class ConnectionConfigs {
 public:
  std::string host = "127.0.0.1";
  std::string zone = "TeenPatti";
  std::uint16_t port = 9933;
};
