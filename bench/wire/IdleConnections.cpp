// How many idle, logged-in connections one server process holds, and what each costs in memory.
//
//   tp_bench_wire_idle_connections [--connections=N] [--stall | --stall-logged-in]
//   (default: the server's session limit, 19,000)
//
// --stall: each connection sends a handshake, then a frame header announcing the largest frame (1 MiB) and
// one byte of it, and waits: what such a connection costs the server before the login time-out ends it.
// --stall-logged-in: the same after a login, where 1 MiB frames are allowed.
//
// Like the Google Benchmark targets it honours --benchmark_filter=REGEX: it runs when "IdleConnections"
// matches.
//
// The server runs in a child process (a process may hold 20,000 descriptors here, and the server needs a
// few of its own); the connections come from four more child processes, each from its own loopback address
// (one address to one port tops out near 28,000). Memory is the server's resident set, read before the
// first connection (the baseline) and with every connection logged in and idle.
//
// The server runs with its defaults (those of teenpatti-server without options) but a free port: its
// session limit, idle time-out and login deadline hold. More connections than the limit are asked for
// only to see them turned away; the whole run stays well inside the idle time-out, so no idle
// connection is dropped before the memory is read (the run says so if it did not).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <spdlog/spdlog.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "protocol/Encoder.h"
#include "protocol/Fields.h"
#include "protocol/FrameDecoder.h"
#include "protocol/Message.h"
#include "protocol/ParamObject.h"
#include "protocol/Version.h"
#include "server/net/DevLoginCheck.h"
#include "server/net/Server.h"

namespace {

namespace fd = protocol::field;
constexpr int kClientProcesses = 4;

enum class Mode { kIdle, kStall, kStallLoggedIn };

void RaiseDescriptorLimit() {
  rlimit r{};
  getrlimit(RLIMIT_NOFILE, &r);
  r.rlim_cur = r.rlim_max;
  setrlimit(RLIMIT_NOFILE, &r);
}

long ResidentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

std::string Preamble(const std::string& name, Mode mode) {
  auto hello = protocol::NewMessage(protocol::MessageType::kHandshake);
  hello->PutInt(fd::kVersion, protocol::kProtocolVersion);
  hello->PutUtfString(fd::kClient, "idle-bench");
  auto login = protocol::NewMessage(protocol::MessageType::kLogin);
  login->PutUtfString(fd::kZone, "TeenPatti");
  login->PutUtfString(fd::kUserName, "");
  login->PutUtfString(fd::kPassword, "");
  auto params = protocol::ParamObject::Create();
  params->PutUtfString("token", "dev:" + name);
  login->PutParamObject(fd::kParams, params);
  std::string out;
  protocol::Encoder encoder;
  encoder.EncodeFrame(*hello, out);
  if (mode != Mode::kStall) encoder.EncodeFrame(*login, out);
  // The start of a 1 MiB frame: its length and one byte of its body.
  if (mode != Mode::kIdle) out += std::string("\x00\x10\x00\x00\x81", 5);
  return out;
}

[[noreturn]] void RunServer(int portPipe, int stopPipe) {
  RaiseDescriptorLimit();
  spdlog::set_level(spdlog::level::err);
  server::net::ServerConfig config;
  config.port = 0;
  server::net::Server server(config, std::make_shared<server::net::DevLoginCheck>());
  server.Start();
  const std::uint16_t port = server.Port();
  (void)!write(portPipe, &port, sizeof port);
  char c;
  (void)!read(stopPipe, &c, 1);
  std::_Exit(0);  // no orderly goodbye to 20,000 sockets: the kernel closes them
}

// Opens count connections from 127.0.0.<2 + index> and sends each its preamble. Reports how many got their
// LoginAnswer, or with --stall how many the server still holds open after the handshake.
[[noreturn]] void RunClients(int index, int count, std::uint16_t port, int reportPipe, int stopPipe,
                             Mode mode) {
  RaiseDescriptorLimit();
  std::vector<int> sockets;
  sockets.reserve(static_cast<std::size_t>(count));
  sockaddr_in server{};
  server.sin_family = AF_INET;
  server.sin_port = htons(port);
  server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(0x7f000002u + static_cast<std::uint32_t>(index));
  for (int i = 0; i < count; ++i) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) break;
    if (::bind(s, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::connect(s, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
      ::close(s);
      break;
    }
    const std::string hello = Preamble("u" + std::to_string(index) + "x" + std::to_string(i), mode);
    ::send(s, hello.data(), hello.size(), MSG_NOSIGNAL);
    sockets.push_back(s);
  }
  int loggedIn = 0;
  char buf[4096];
  for (int s : sockets) {
    protocol::FrameDecoder frames;
    bool done = false;
    const int maxTries = mode == Mode::kStall ? 5 : 100;
    for (int tries = 0; tries < maxTries && !done; ++tries) {
      pollfd p{s, POLLIN, 0};
      if (::poll(&p, 1, 10) <= 0) continue;
      const ssize_t n = ::recv(s, buf, sizeof buf, 0);
      if (n <= 0) break;
      frames.Append(reinterpret_cast<const std::uint8_t*>(buf), static_cast<std::size_t>(n));
      std::string_view body;
      if (mode == Mode::kStall) continue;  // read until the server closes, or the tries run out
      while (frames.Next(body) == protocol::FrameDecoder::Status::kFrame) {
        // LoginAnswer's op: d2 00 00 00 04 right after the "op" key.
        if (body.find(std::string("\xa2op\xd2\x00\x00\x00\x04", 8)) != std::string_view::npos) done = true;
      }
    }
    if (mode == Mode::kStall) {
      pollfd p{s, POLLIN, 0};
      done = ::poll(&p, 1, 0) == 0 || ::recv(s, buf, sizeof buf, MSG_DONTWAIT) > 0;
    }
    loggedIn += done;
  }
  (void)!write(reportPipe, &loggedIn, sizeof loggedIn);
  char c;
  (void)!read(stopPipe, &c, 1);
  std::_Exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  const server::net::ServerConfig defaults;
  int connections = static_cast<int>(defaults.maxSessions);
  Mode mode = Mode::kIdle;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--stall") mode = Mode::kStall;
    if (arg == "--stall-logged-in") mode = Mode::kStallLoggedIn;
    if (arg.rfind("--connections=", 0) == 0) connections = std::atoi(arg.c_str() + 14);
    if (arg.rfind("--benchmark_filter=", 0) == 0 &&
        !std::regex_search("IdleConnections", std::regex(arg.substr(19)))) {
      return 0;
    }
  }
  if (connections <= 0) return 2;
  int portPipe[2], stopPipe[2], reportPipe[2];
  if (pipe(portPipe) || pipe(stopPipe) || pipe(reportPipe)) return 1;

  const pid_t serverPid = fork();
  if (serverPid == 0) RunServer(portPipe[1], stopPipe[0]);
  std::uint16_t port = 0;
  if (read(portPipe[0], &port, sizeof port) != sizeof port) return 1;
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const long baseline = ResidentKiB(serverPid);

  const auto start = std::chrono::steady_clock::now();
  std::vector<pid_t> clients;
  for (int i = 0; i < kClientProcesses; ++i) {
    const int share = connections / kClientProcesses + (i < connections % kClientProcesses ? 1 : 0);
    const pid_t pid = fork();
    if (pid == 0) RunClients(i, share, port, reportPipe[1], stopPipe[0], mode);
    clients.push_back(pid);
  }
  int loggedIn = 0;
  for (int i = 0; i < kClientProcesses; ++i) {
    int n = 0;
    if (read(reportPipe[0], &n, sizeof n) == sizeof n) loggedIn += n;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const long loaded = ResidentKiB(serverPid);

  const char* what = mode == Mode::kIdle    ? "idle logged-in connections"
                     : mode == Mode::kStall ? "connections stalled in a 1 MiB frame before login"
                                            : "logged-in connections stalled in a 1 MiB frame";
  std::printf(
      "%s held by one server process: %d of %d asked (goal for idle ones 20,000; the process "
      "descriptor limit is 20,000)\n",
      what, loggedIn, connections);
  std::printf(
      "server configuration: the defaults (%u network threads, at most %zu sessions, idle time-out "
      "%lld s, login deadline %lld s)\n",
      defaults.threads, defaults.maxSessions, static_cast<long long>(defaults.idleTimeout.count()),
      static_cast<long long>(defaults.loginTimeout.count()));
  std::printf("time to connect and log in all: %.2f s\n", seconds);
  const double measured = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (measured >= static_cast<double>(defaults.idleTimeout.count()))
    std::printf(
        "warning: the run took %.0f s, past the idle time-out; idle connections may have been dropped "
        "before the memory was read\n",
        measured);
  std::printf("server resident memory: %ld KiB with no connection (baseline), %ld KiB with %d\n", baseline,
              loaded, loggedIn);
  if (loggedIn > 0 || mode == Mode::kStall) {
    std::printf("memory per connection: %.2f KiB (goal: under 16 KiB)\n",
                static_cast<double>(loaded - baseline) / connections);
  }
  std::fflush(stdout);

  for (int i = 0; i < kClientProcesses + 1; ++i)
    (void)!write(stopPipe[1], "x", 1);
  for (pid_t pid : clients)
    waitpid(pid, nullptr, 0);
  waitpid(serverPid, nullptr, 0);
  return mode == Mode::kStall || loggedIn == connections ? 0 : 1;
}
