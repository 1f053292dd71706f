#pragma once

#include <cstdint>
#include <string_view>

namespace protocol {

enum class Direction : std::uint8_t { kToServer, kToClient, kBoth };

// Every message of the wire: name, the int32 in the body's "op", and who sends it. The schema of each
// (fields and types) is in Message.cpp; docs/protocol.md documents both.
#define TP_PROTOCOL_MESSAGES(X)         \
  X(Handshake, 1, kToServer)            \
  X(HandshakeAnswer, 2, kToClient)      \
  X(Login, 3, kToServer)                \
  X(LoginAnswer, 4, kToClient)          \
  X(LoginError, 5, kToClient)           \
  X(JoinRoom, 6, kToServer)             \
  X(RoomJoined, 7, kToClient)           \
  X(RoomJoinError, 8, kToClient)        \
  X(LeaveRoom, 9, kToServer)            \
  X(UserEntered, 10, kToClient)         \
  X(UserLeft, 11, kToClient)            \
  X(SetRoomVariables, 12, kToServer)    \
  X(RoomVariablesUpdate, 13, kToClient) \
  X(SetUserVariables, 14, kToServer)    \
  X(UserVariablesUpdate, 15, kToClient) \
  X(ExtensionRequest, 16, kToServer)    \
  X(ExtensionResponse, 17, kToClient)   \
  X(Ping, 18, kToServer)                \
  X(Pong, 19, kToClient)                \
  X(Error, 20, kToClient)               \
  X(Disconnect, 21, kBoth)

enum class MessageType : std::int32_t {
#define TP_X(name, value, dir) k##name = value,
  TP_PROTOCOL_MESSAGES(TP_X)
#undef TP_X
};

constexpr std::string_view MessageTypeName(MessageType type) {
  switch (type) {
#define TP_X(name, value, dir) \
  case MessageType::k##name:   \
    return #name;
    TP_PROTOCOL_MESSAGES(TP_X)
#undef TP_X
  }
  return "Unknown";
}

}  // namespace protocol
