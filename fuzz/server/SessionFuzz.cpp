// Bytes from a client through the server's own session code. Every input gets a fresh zone (the lobby and
// a table room with a handler) and one connection over a socket pair, and this thread runs the handlers until
// the session has closed; nothing carries over from one input to the next, so a finding replays alone, and
// a leak shows as one.
//
// The first byte picks what the client says before the rest of the input: 1 a handshake only (the rest
// meets login and the limits before it), 2 nothing (the rest is the first bytes the server hears), any other
// value a handshake and a login (the rest comes from a logged-in user). The input ends with the end of the
// stream, so a frame it leaves open is truncated.
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <spdlog/spdlog.h>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/strand.hpp>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <system_error>

#include "protocol/Encoder.h"
#include "protocol/Fields.h"
#include "protocol/Message.h"
#include "protocol/ParamObject.h"
#include "protocol/Version.h"
#include "server/net/DevLoginCheck.h"
#include "server/net/Room.h"
#include "server/net/ServerConfig.h"
#include "server/net/Session.h"
#include "server/net/User.h"
#include "server/net/Zone.h"

namespace {

namespace fd = protocol::field;
namespace net = server::net;

std::string Frame(const protocol::ParamObject& m) {
  std::string out;
  protocol::Encoder encoder;
  encoder.EncodeFrame(m, out);
  return out;
}

std::string Handshake() {
  auto hello = protocol::NewMessage(protocol::MessageType::kHandshake);
  hello->PutInt(fd::kVersion, protocol::kProtocolVersion);
  hello->PutUtfString(fd::kClient, "fuzz");
  return Frame(*hello);
}

std::string Login() {
  auto login = protocol::NewMessage(protocol::MessageType::kLogin);
  login->PutUtfString(fd::kZone, "TeenPatti");
  login->PutUtfString(fd::kUserName, "");
  login->PutUtfString(fd::kPassword, "");
  auto params = protocol::ParamObject::Create();
  params->PutUtfString("token", "dev:fuzz");
  login->PutParamObject(fd::kParams, params);
  return Frame(*login);
}

// What one input meets: a fresh zone with the lobby (as the server makes it) and a table room with a handler.
// It runs on the harness's own I/O context, which only this thread runs; the server's listener and threads
// have no part in what a client's bytes reach.
struct World {
  World() : zone(IoContext().get_executor(), Config(), std::make_shared<net::DevLoginCheck>()) {
    net::RoomSettings lobby;
    lobby.name = zone.Config().lobbyRoomName;
    lobby.group = "lobby";
    lobby.announceUsers = zone.Config().lobbyAnnouncesUsers;
    zone.CreateRoom(std::move(lobby));
    net::RoomSettings table;
    table.name = "Table 1";
    table.group = "table";
    table.maxUsers = 5;
    table.clientWritableVariables = {"dealerImageNumber"};
    zone.CreateRoom(table, [](net::Room& room) {
      room.AddRequestHandler("control.place_bet", [&room](const net::ExtensionRequest& r) {
        room.Broadcast("notification", r.params);
      });
    });
    zone.AddRequestHandler("req::join::teenpatti", [this](const net::ExtensionRequest& r) {
      if (auto room = zone.FindRoom("Table 1")) zone.JoinRoom(r.user, room);
    });
  }

  static asio::io_context& IoContext() {
    static asio::io_context io;
    // Kept busy between inputs: an I/O context that runs out of work stops, and polls nothing after.
    static const auto work = asio::make_work_guard(io);
    return io;
  }
  static const net::ServerConfig& Config() {
    static const net::ServerConfig config = [] {
      net::ServerConfig c;
      c.limits.maxFrameBytes = 64 * 1024;
      return c;
    }();
    return config;
  }

  net::Zone zone;
};

// Reads and drops whatever the server has written so far, so that its writes never wait on this side.
void Drain(int client) {
  char buf[65536];
  while (::recv(client, buf, sizeof buf, 0) > 0) {
  }
}

}  // namespace

// TP_FUZZ_LOG=debug (or info, warn) shows the server's log, to see what an input does when replayed.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* level = std::getenv("TP_FUZZ_LOG");
  spdlog::set_level(level ? spdlog::level::from_str(level) : spdlog::level::off);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const std::string handshake = Handshake();
  static const std::string login = Login();
  std::string bytes;
  if (data[0] != 2) bytes += handshake;
  if (data[0] != 1 && data[0] != 2) bytes += login;
  bytes.append(reinterpret_cast<const char*>(data + 1), size - 1);

  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return 0;
  const int client = ends[0];
  ::fcntl(client, F_SETFL, ::fcntl(client, F_GETFL) | O_NONBLOCK);

  asio::io_context& io = World::IoContext();
  auto world = std::make_unique<World>();
  asio::ip::tcp::socket socket(asio::make_strand(io));
  std::error_code ec;
  socket.assign(asio::ip::tcp::v4(), ends[1], ec);
  if (ec) {
    ::close(ends[1]);
    ::close(client);
    return 0;
  }
  bool closed = false;
  auto session = std::make_shared<net::Session>(std::move(socket), 1, world->zone,
                                                [&closed](std::uint64_t) { closed = true; });
  session->Start();

  // Feed the bytes as the socket takes them, then end the stream; run the server until the session has
  // closed and no handler is left.
  std::size_t sent = 0;
  bool ended = false;
  for (;;) {
    while (sent < bytes.size()) {
      const ssize_t n = ::send(client, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
    if (sent == bytes.size() && !ended) {
      ::shutdown(client, SHUT_WR);
      ended = true;
    }
    std::size_t ran = io.poll();
    Drain(client);
    if (closed && ran == 0) break;
    if (ran == 0) io.run_one_for(std::chrono::milliseconds(1));
  }
  session.reset();
  io.poll();
  world.reset();
  io.poll();
  ::close(client);
  return 0;
}
