#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>

namespace server::identity {

// An HTTP server whose every request must arrive whole within a deadline: from the connection (or,
// on a kept-alive connection, from the request's first byte) to the end of its body. A per-read
// time-out alone lets a client that sends a byte every few seconds hold a worker for ever. Reads also
// stop at once when the server stops. Writes keep a per-write time-out.
class DeadlineHttpServer final : public httplib::Server {
 public:
  struct Timing {
    std::chrono::milliseconds request{10'000};   // the whole request, head and body
    std::chrono::milliseconds keepAlive{5'000};  // the wait for the next request on a connection
    std::chrono::milliseconds write{5'000};      // each write
    std::size_t requestsPerConnection = 100;
  };

  // Connections the kernel holds for the accept loop. The library listens with a backlog of 5, and a
  // burst of connections beyond it waits a second or more for the client's SYN to be sent again.
  static constexpr int kBacklog = 256;

  explicit DeadlineHttpServer(Timing timing) : timing(timing) {}

  // After a successful bind, on the thread that bound (so that a later stop() on that thread is ordered
  // after it): lets the kernel hold kBacklog connections instead of the library's 5.
  void WidenBacklog();
  // Accepts and serves until stopped.
  bool ListenAfterBind();

 private:
  bool process_and_close_socket(socket_t sock) override;

  const Timing timing;
};

}  // namespace server::identity
