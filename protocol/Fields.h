#pragma once

#include <string_view>

// Key names of message bodies and of the user and room records inside them.
namespace protocol::field {

inline constexpr std::string_view kOp = "op";
inline constexpr std::string_view kVersion = "version";
inline constexpr std::string_view kClient = "client";
inline constexpr std::string_view kServer = "server";
inline constexpr std::string_view kOk = "ok";
inline constexpr std::string_view kIdleSeconds = "idleSeconds";
inline constexpr std::string_view kZone = "zone";
inline constexpr std::string_view kUserName = "userName";
inline constexpr std::string_view kPassword = "password";
inline constexpr std::string_view kParams = "params";
inline constexpr std::string_view kUser = "user";
inline constexpr std::string_view kRooms = "rooms";
inline constexpr std::string_view kRoom = "room";
inline constexpr std::string_view kCode = "code";
inline constexpr std::string_view kArgs = "args";
inline constexpr std::string_view kMessage = "message";
inline constexpr std::string_view kRequest = "request";
inline constexpr std::string_view kVars = "vars";
inline constexpr std::string_view kCmd = "cmd";
inline constexpr std::string_view kSeq = "seq";
inline constexpr std::string_view kReason = "reason";
// LoginAnswer: how long a dropped player's seat is held, and the rooms a login took back from a hold.
inline constexpr std::string_view kHoldSeconds = "holdSeconds";
inline constexpr std::string_view kReturned = "returned";
// The user variable of a held user in the rooms that hold him: the seconds left of his hold, counting down
// once a second; 0 once he is back.
inline constexpr std::string_view kHoldTime = "holdTime";
// Records.
inline constexpr std::string_view kId = "id";
inline constexpr std::string_view kName = "name";
inline constexpr std::string_view kGroup = "group";
inline constexpr std::string_view kMaxUsers = "maxUsers";
inline constexpr std::string_view kUserCount = "userCount";
inline constexpr std::string_view kUsers = "users";

}  // namespace protocol::field

// Reasons of Disconnect messages and of the client's connection-lost event.
namespace protocol::reason {

inline constexpr std::string_view kManual = "manual";      // the local side called Disconnect
inline constexpr std::string_view kIdle = "idle";          // nothing received within the idle time-out
inline constexpr std::string_view kProtocol = "protocol";  // malformed, oversized or out-of-order frame
inline constexpr std::string_view kSlowReader = "slow";    // the peer did not read; its send queue overflowed
inline constexpr std::string_view kShutdown = "shutdown";  // the server is stopping
inline constexpr std::string_view kReplaced = "replaced";  // the same user logged in on another connection
inline constexpr std::string_view kKick = "kick";          // the server removed the user
inline constexpr std::string_view kUnknown = "unknown";    // the connection broke without a Disconnect

}  // namespace protocol::reason
