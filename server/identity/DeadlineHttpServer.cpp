/*
 * Serves HTTP connections through a stream that measures reads against a point in time instead of
 * a time-out per read. The connection loop sets that point before it hands the stream to the
 * library's request parser, and the stream checks it whenever its buffer is empty. The stream also
 * watches the server's listening socket, which turns invalid on stop, so waiting reads end soon
 * after.
 */
#include "server/identity/DeadlineHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace server::identity {

namespace {

using Clock = std::chrono::steady_clock;

// How often a waiting read looks whether the server is stopping.
constexpr std::chrono::milliseconds kStopCheck{100};

void Describe(const sockaddr_storage& address, std::string& ip, int& port) {
  char text[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    ::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
    port = ntohs(v4.sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
    ::inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
    port = ntohs(v6.sin6_port);
  }
  ip = text;
}

// A connection's stream whose reads end at the request's deadline, however the bytes trickle in.
class DeadlineStream final : public httplib::Stream {
 public:
  DeadlineStream(socket_t sock, const std::atomic<socket_t>& listening,
                 std::chrono::milliseconds writeTimeout)
      : sock(sock), listening(listening), writeTimeout(writeTimeout) {}

  void SetDeadline(Clock::time_point at) { deadline = at; }
  bool HasBuffered() const { return begin < end; }

  // Waits until there is something to read, the time is up or the server stops.
  bool WaitReadable(Clock::time_point until) const {
    // Bytes of a following request may have arrived with the previous one; the socket would not
    // report them again, so they must count here.
    if (HasBuffered()) return true;
    for (;;) {
      const auto now = Clock::now();
      if (now >= until || listening.load() == INVALID_SOCKET) return false;
      // With 250 ms left the polls wait up to 100, 100 and 50 ms. Rounding up keeps a remainder
      // under a millisecond from becoming a zero time-out, which would spin.
      const auto slice = std::min<Clock::duration>(until - now, kStopCheck);
      pollfd entry{sock, POLLIN, 0};
      const int ready =
          ::poll(&entry, 1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(slice).count()));
      // A hang-up or socket error also counts as ready; the recv that follows reports it.
      if (ready > 0) return true;
      if (ready < 0 && errno != EINTR) return false;
    }
  }

  bool is_readable() const override { return WaitReadable(deadline); }

  bool is_writable() const override {
    pollfd entry{sock, POLLOUT, 0};
    int ready;
    do {
      ready = ::poll(&entry, 1, static_cast<int>(writeTimeout.count()));
    } while (ready < 0 && errno == EINTR);
    return ready > 0 && (entry.revents & (POLLERR | POLLHUP)) == 0;
  }

  ssize_t read(char* ptr, size_t size) override {
    if (!HasBuffered()) {
      if (!WaitReadable(deadline)) return -1;
      ssize_t n;
      do {
        n = ::recv(sock, buffer.data(), buffer.size(), 0);
      } while (n < 0 && errno == EINTR);
      // Zero is the peer's orderly close and goes to the caller as it is; the buffer stays empty.
      if (n <= 0) return n;
      begin = 0;
      end = static_cast<std::size_t>(n);
    }
    // May hand over less than was asked: with 4096 bytes buffered, a request for 100 returns 100
    // and leaves 3996 for the next call.
    const std::size_t count = std::min(size, end - begin);
    std::memcpy(ptr, buffer.data() + begin, count);
    begin += count;
    return static_cast<ssize_t>(count);
  }

  ssize_t write(const char* ptr, size_t size) override {
    if (!is_writable()) return -1;
    ssize_t n;
    do {
      // Without MSG_NOSIGNAL, sending to a closed connection would raise SIGPIPE, which by default
      // ends the process.
      n = ::send(sock, ptr, size, MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    return n;
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(sock, reinterpret_cast<sockaddr*>(&address), &length) == 0) Describe(address, ip, port);
  }

  void get_local_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length) == 0) Describe(address, ip, port);
  }

  socket_t socket() const override { return sock; }

 private:
  const socket_t sock;
  const std::atomic<socket_t>& listening;
  const std::chrono::milliseconds writeTimeout;
  // Already past by the first read, so an unbuffered read fails until SetDeadline has been called.
  Clock::time_point deadline = Clock::now();
  std::array<char, 4096> buffer{};
  std::size_t begin = 0;
  std::size_t end = 0;
};

}  // namespace

void DeadlineHttpServer::WidenBacklog() {
  // A second listen on the bound socket only replaces its backlog.
  if (const socket_t sock = svr_sock_.load(); sock != INVALID_SOCKET) ::listen(sock, kBacklog);
}

bool DeadlineHttpServer::ListenAfterBind() {
  return listen_after_bind();
}

bool DeadlineHttpServer::process_and_close_socket(socket_t sock) {
  int one = 1;
  ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  DeadlineStream stream(sock, svr_sock_, timing.write);
  bool ok = false;
  bool closed = false;
  for (std::size_t served = 0; served < timing.requestsPerConnection && !closed; ++served) {
    // The first request's time runs from the connection, a later one's from its first byte.
    if (served > 0 && !stream.WaitReadable(Clock::now() + timing.keepAlive)) break;
    // Set once per request and never extended by arriving bytes, so head and body share the one
    // allowance.
    stream.SetDeadline(Clock::now() + timing.request);
    // Tells the library not to keep the connection open: with a limit of 100 this holds when
    // served is 99, or earlier if the server is stopping.
    const bool last = served + 1 == timing.requestsPerConnection || svr_sock_.load() == INVALID_SOCKET;
    ok = process_request(stream, last, closed, [](httplib::Request&) {});
    if (!ok) break;
  }
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
  return ok;
}

}  // namespace server::identity
