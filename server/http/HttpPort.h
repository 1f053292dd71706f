#pragma once

#include <string>

namespace httplib {
class Server;
}

namespace server::http {

// Binds an HTTP server's listening socket with address reuse only. The library's default also shares the
// port (SO_REUSEPORT), so a second server on a taken port would start and take half of its connections;
// here it fails at start instead, with the system's reason.
class HttpPort {
 public:
  // Binds `http` to host:port (port 0 takes a free one) and returns the port, or 0 with `error` set to
  // "cannot listen on HOST:PORT: REASON".
  static int Bind(httplib::Server& http, const std::string& host, int port, std::string& error);
};

}  // namespace server::http
