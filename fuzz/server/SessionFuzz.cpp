// Bytes from a client through the server's own session code. Every input gets a fresh zone (the lobby and
// a table room with a handler) and one connection over a socket pair, and this thread runs the handlers until
// the session has closed; nothing carries over from one input to the next, so a finding replays alone, and
// a leak shows as one.
//
// The first byte picks what the client says before the rest of the input: 1 a handshake only (the rest
// meets login and the limits before it), 2 nothing (the rest is the first bytes the server hears), 3 two
// connections of one user (below), any other value a handshake and a login (the rest comes from a logged-in
// user). The input ends with the end of the stream, so a frame it leaves open is truncated.
//
// Two connections reach the seat hold and the way back to it. The second byte holds flags, the third where
// the rest is cut in two. The first connection logs in, is seated at the table (whose room holds dropped
// users) and sends the first part; then, with flag 1, its stream ends without a goodbye (a drop: the user
// is held, and the zone's once-a-second sweep runs), and with flag 2 the hold also runs out. The second
// connection logs in as the same user (taking the held user back, or a still-connected one over) and sends
// the second part; then both streams end.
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
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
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
    table.holdsDroppedUsers = true;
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

std::string JoinTable() {
  auto join = protocol::NewMessage(protocol::MessageType::kExtensionRequest);
  join->PutUtfString(fd::kCmd, "req::join::teenpatti");
  join->PutParamObject(fd::kParams, protocol::ParamObject::Create());
  return Frame(*join);
}

// One client connection to the server's session over a socket pair; the harness writes `bytes` as the
// socket takes them and reads and drops whatever the server writes, so that its writes never wait.
class Connection {
 public:
  Connection(World& world, std::uint64_t id, std::string bytes) : bytes_(std::move(bytes)) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
    client_ = ends[0];
    ::fcntl(client_, F_SETFL, ::fcntl(client_, F_GETFL) | O_NONBLOCK);
    asio::ip::tcp::socket socket(asio::make_strand(World::IoContext()));
    std::error_code ec;
    socket.assign(asio::ip::tcp::v4(), ends[1], ec);
    if (ec) {
      ::close(ends[1]);
      return;
    }
    session_ = std::make_shared<net::Session>(std::move(socket), id, world.zone,
                                              [this](std::uint64_t) { closed_ = true; });
    session_->Start();
  }
  ~Connection() {
    session_.reset();
    World::IoContext().poll();
    if (client_ >= 0) ::close(client_);
  }
  bool Ok() const { return session_ != nullptr; }
  bool Closed() const { return closed_ || !session_; }
  bool AllSent() const { return sent_ == bytes_.size(); }
  // The stream ends once everything is sent: the server reads the end of the stream.
  void EndWhenSent() { endWhenSent_ = true; }

  void Pump() {
    if (client_ < 0) return;
    while (sent_ < bytes_.size()) {
      const ssize_t n =
          ::send(client_, bytes_.data() + sent_, bytes_.size() - sent_, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n <= 0) break;
      sent_ += static_cast<std::size_t>(n);
    }
    if (AllSent() && endWhenSent_ && !ended_) {
      ::shutdown(client_, SHUT_WR);
      ended_ = true;
    }
    char buf[65536];
    while (::recv(client_, buf, sizeof buf, 0) > 0) {
    }
  }

 private:
  std::string bytes_;
  int client_ = -1;
  std::shared_ptr<net::Session> session_;
  std::size_t sent_ = 0;
  bool endWhenSent_ = false;
  bool ended_ = false;
  bool closed_ = false;
};

// Runs the server until `done` holds and no handler is left to run.
template <typename Done>
void RunUntil(std::initializer_list<Connection*> connections, Done done) {
  asio::io_context& io = World::IoContext();
  for (;;) {
    for (Connection* c : connections)
      c->Pump();
    const std::size_t ran = io.poll();
    for (Connection* c : connections)
      c->Pump();
    if (ran == 0 && done()) return;
    if (ran == 0) io.run_one_for(std::chrono::milliseconds(1));
  }
}

void OneConnection(World& world, std::string bytes) {
  Connection connection(world, 1, std::move(bytes));
  if (!connection.Ok()) return;
  connection.EndWhenSent();
  RunUntil({&connection}, [&] { return connection.Closed(); });
}

void TwoConnections(World& world, std::uint8_t flags, std::string_view first, std::string_view second,
                    const std::string& opening) {
  static const std::string join = JoinTable();
  Connection one(world, 1, opening + join + std::string(first));
  if (!one.Ok()) return;
  const bool cut = (flags & 1) != 0;
  if (cut) {
    one.EndWhenSent();
    RunUntil({&one}, [&] { return one.Closed(); });
    // The sweep: a held user's count goes out, or (flag 2) his hold has run out.
    const auto now = std::chrono::steady_clock::now();
    world.zone.ExpireHolds(now);
    if ((flags & 2) != 0) world.zone.ExpireHolds(now + std::chrono::hours(1));
  } else {
    RunUntil({&one}, [&] { return one.AllSent() || one.Closed(); });
  }
  Connection two(world, 2, opening + std::string(second));
  if (!two.Ok()) return;
  // Everything of the second arrives while the first (unless cut) still looks alive; then both end.
  RunUntil({&one, &two}, [&] { return two.AllSent() || two.Closed(); });
  two.EndWhenSent();
  one.EndWhenSent();
  RunUntil({&one, &two}, [&] { return one.Closed() && two.Closed(); });
  world.zone.ExpireHolds(std::chrono::steady_clock::now() + std::chrono::hours(1));
  World::IoContext().poll();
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
  asio::io_context& io = World::IoContext();
  auto world = std::make_unique<World>();
  if (data[0] == 3) {
    if (size < 3) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data + 3), size - 3);
    const std::size_t cut = rest.size() * data[2] / 255;
    TwoConnections(*world, data[1], rest.substr(0, cut), rest.substr(cut), handshake + login);
  } else {
    std::string bytes;
    if (data[0] != 2) bytes += handshake;
    if (data[0] != 1 && data[0] != 2) bytes += login;
    bytes.append(reinterpret_cast<const char*>(data + 1), size - 1);
    OneConnection(*world, std::move(bytes));
  }
  io.poll();
  world.reset();
  io.poll();
  return 0;
}
