#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace server::avatar {

// Serves the generated pictures over HTTP: GET /avatars/<key>.png, where the key is 1 to 64 letters,
// digits, '-' or '_' (a profile id, or a bot's key). Anything else is 404. Read-only and stateless.
class AvatarServer {
 public:
  // Port 0 takes a free port. None, with the reason, when the address cannot be bound.
  static std::unique_ptr<AvatarServer> Start(const std::string& host, int port, std::string& error);
  // Adds the same route to another HTTP server, before it starts listening.
  static void AddRoutes(httplib::Server& http);
  ~AvatarServer();

  int Port() const { return port_; }
  void Stop();

 private:
  AvatarServer() = default;

  std::unique_ptr<httplib::Server> http_;
  std::thread listener_;
  int port_ = 0;
};

}  // namespace server::avatar
