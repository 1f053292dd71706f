/*
 * Binds a server's listening socket and, when that fails, finds the cause by repeating the bind on
 * sockets of its own. The same option function serves both, so the probe meets the conditions the
 * library met.
 */
#include "server/http/HttpPort.h"

#include <httplib.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace server::http {
namespace {

void AddressReuseOnly(socket_t sock) {
  int yes = 1;
  setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
}

// The library reports a failed bind without its cause; binding a socket of the same kind says why.
std::string WhyNotBindable(const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0) return gai_strerror(rc);
  std::string reason = "the address cannot be bound";
  // A host may resolve to several addresses; each failure overwrites the reason, so the last one
  // is reported unless an address binds.
  for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
    const int sock = socket(a->ai_family, a->ai_socktype, a->ai_protocol);
    if (sock < 0) {
      reason = std::strerror(errno);
      continue;
    }
    AddressReuseOnly(sock);
    const bool bound = bind(sock, a->ai_addr, a->ai_addrlen) == 0;
    if (!bound) reason = std::strerror(errno);
    close(sock);
    if (bound) {
      reason = "the address was taken while binding";
      break;
    }
  }
  freeaddrinfo(found);
  return reason;
}

}  // namespace

int HttpPort::Bind(httplib::Server& http, const std::string& host, int port, std::string& error) {
  http.set_socket_options(AddressReuseOnly);
  // Both library calls are folded into one number: asking for 8080 gives 8080 or -1, asking for 0
  // gives the system's choice or -1.
  const int bound = port == 0 ? http.bind_to_any_port(host) : (http.bind_to_port(host, port) ? port : -1);
  if (bound > 0) return bound;
  error = "cannot listen on " + host + ":" + std::to_string(port) + ": " + WhyNotBindable(host, port);
  return 0;
}

}  // namespace server::http
