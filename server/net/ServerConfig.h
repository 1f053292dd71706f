#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "protocol/Limits.h"
#include "protocol/ValueType.h"
#include "protocol/Version.h"

namespace server::net {

// A user variable clients may set on themselves and the types of value it takes; null always removes it.
// Scalar types only (bool, int, long, a finite double), so that no client can make its user record, and
// with it every join message of a room it is in, big.
struct ClientUserVariable {
  std::string name;
  std::vector<protocol::ValueType> types;
};

struct ServerConfig {
  std::string host = "127.0.0.1";
  std::uint16_t port = protocol::kDefaultPort;  // 0 picks a free port (tests); Server::Port() tells which
  unsigned threads = 2;
  std::string zoneName = "TeenPatti";
  std::string lobbyRoomName = "The Lobby";
  // Everyone signed in sits in the lobby, so by default its members are not told of each other (see
  // RoomSettings::announceUsers); the game reads user lists at tables only.
  bool lobbyAnnouncesUsers = false;
  protocol::Limits limits;
  // A session whose unsent frames exceed this is dropped: a client that does not read is never buffered for.
  std::size_t maxQueuedBytes = 1024 * 1024;
  std::size_t maxSessions = 19000;  // below the process's 20,000 descriptors, leaving room for files
  // Without a frame for this long a session is closed; clients send keep-alive pings well within it.
  std::chrono::seconds idleTimeout{60};
  // A user whose connection breaks (not a Disconnect, a kick or a protocol fault) while in a room that holds
  // dropped users stays logged in, seat and all, this long; a login of the same account within it takes
  // the user back. 0 logs such users out at once.
  std::chrono::seconds reconnectHold{60};
  // Handshake and login must be done within this after connecting; pings do not extend it.
  std::chrono::seconds loginTimeout{15};
  // Frames before login (handshake, login, pings) are small; a bigger one closes the connection.
  std::uint32_t maxLoginFrameBytes = 16 * 1024;
  // User variables clients may set on themselves, each with the types it takes; every other name is written
  // by the server only.
  std::vector<ClientUserVariable> clientWritableUserVariables = {
      {"contest_id", {protocol::ValueType::kInt, protocol::ValueType::kLong, protocol::ValueType::kDouble}}};
};

}  // namespace server::net
