// Bytes from a logged-in client, through a real server over loopback: a valid handshake and login come
// first, then the input; a final ping tells when the server has handled everything before it (or closed).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <spdlog/spdlog.h>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "protocol/Encoder.h"
#include "protocol/Fields.h"
#include "protocol/Message.h"
#include "protocol/ParamObject.h"
#include "protocol/Version.h"
#include "server/net/DevLoginCheck.h"
#include "server/net/Room.h"
#include "server/net/Server.h"
#include "server/net/User.h"
#include "server/net/Zone.h"

namespace {

namespace fd = protocol::field;
server::net::Server* g_server = nullptr;

std::string Frame(const protocol::ParamObject& m) {
  std::string out;
  protocol::Encoder encoder;
  encoder.EncodeFrame(m, out);
  return out;
}

std::string Preamble() {
  auto hello = protocol::NewMessage(protocol::MessageType::kHandshake);
  hello->PutInt(fd::kVersion, protocol::kProtocolVersion);
  hello->PutUtfString(fd::kClient, "fuzz");
  auto login = protocol::NewMessage(protocol::MessageType::kLogin);
  login->PutUtfString(fd::kZone, "TeenPatti");
  login->PutUtfString(fd::kUserName, "");
  login->PutUtfString(fd::kPassword, "");
  auto params = protocol::ParamObject::Create();
  params->PutUtfString("token", "dev:fuzz");
  login->PutParamObject(fd::kParams, params);
  return Frame(*hello) + Frame(*login);
}

std::string FinalPing() {
  auto ping = protocol::NewMessage(protocol::MessageType::kPing);
  ping->PutInt(fd::kSeq, 424242);
  return Frame(*ping);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  spdlog::set_level(spdlog::level::off);
  server::net::ServerConfig config;
  config.port = 0;
  config.limits.maxFrameBytes = 64 * 1024;
  g_server = new server::net::Server(config, std::make_shared<server::net::DevLoginCheck>());
  auto& zone = g_server->GetZone();
  server::net::RoomSettings table;
  table.name = "Table 1";
  table.group = "table";
  table.maxUsers = 5;
  table.clientWritableVariables = {"dealerImageNumber"};
  zone.CreateRoom(table, [](server::net::Room& room) {
    room.AddRequestHandler("control.place_bet", [&room](const server::net::ExtensionRequest& r) {
      room.Broadcast("notification", r.params);
    });
  });
  zone.AddRequestHandler("req::join::teenpatti", [&zone](const server::net::ExtensionRequest& r) {
    if (auto room = zone.FindRoom("Table 1")) zone.JoinRoom(r.user, room);
  });
  g_server->Start();
  // Stop the server threads before the process's statics go away under them.
  std::atexit([] { g_server->Stop(); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(g_server->Port());
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return 0;
  }
  const std::string bytes = Preamble() + std::string(reinterpret_cast<const char*>(data), size) + FinalPing();
  (void)::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  // End of stream: a frame the input left open is then truncated and the server closes at once.
  ::shutdown(fd, SHUT_WR);
  // Read until the server closes or answers the final ping (its seq bytes end a frame).
  std::string received;
  char buf[65536];
  for (int rounds = 0; rounds < 100; ++rounds) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 10) <= 0) continue;
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    received.append(buf, static_cast<std::size_t>(n));
    if (received.find("\xa3seq\xd2\x00\x06\x79\x32") != std::string::npos) break;
  }
  ::close(fd);
  return 0;
}
