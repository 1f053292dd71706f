#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/netlib/fwd.h"
#include "protocol/fwd.h"

namespace netlib {

enum class ServerEventType {
  kConnection,           // success; on failure also errorMessage, errorCode
  kConnectionLost,       // reason (protocol::reason: "manual", "idle", "protocol", "shutdown", ...)
  kLogin,                // user (my own user), zone, holdSeconds, returnedRooms
  kLoginError,           // errorMessage (rendered from the code's template), errorCode
  kRoomJoin,             // room (now the last joined room)
  kRoomJoinError,        // errorMessage, errorCode
  kRoomVariablesUpdate,  // room, changedVars (a removed variable is listed; room->GetVariable gives null)
  kUserVariablesUpdate,  // user, changedVars
  kUserEnterRoom,        // user, room
  kUserExitRoom,         // user, room (also for my own user when I leave)
  kExtensionResponse,    // cmd, params, room (null when the response concerns the zone)
  kPingPong,             // lagValue: mean round trip of the last measurements, in ms
};
inline constexpr int kServerEventTypeCount = 12;

// One event; only the fields its type lists are set. Names follow the event parameters the program reads.
struct ServerEvent {
  ServerEventType type{};
  bool success = false;
  std::string reason;
  std::string errorMessage;
  std::int32_t errorCode = 0;
  std::shared_ptr<User> user;
  std::shared_ptr<Room> room;
  std::vector<std::string> changedVars;
  std::string cmd;
  std::shared_ptr<protocol::ParamObject> params;
  std::int32_t lagValue = 0;
  std::string zone;
  // Login: how long the server holds a seat after a broken connection, and the rooms this login took back
  // from such a hold (their RoomJoined follow; empty for an ordinary login).
  std::int32_t holdSeconds = 0;
  std::vector<std::int32_t> returnedRooms;
};

}  // namespace netlib
