#pragma once
// How game code plugs into the server: extension requests by name, and room and zone lifecycle hooks.
//
//   Zone-level requests (sent by a client with no room, e.g. "req::join::teenpatti"):
//     zone.AddRequestHandler("req::join::teenpatti", [&](const ExtensionRequest& r) { ... });
//   Register them before Server::Start(); they run one at a time on the zone's strand.
//   zone.SetUserLoggedInHandler / SetUserLoggedOutHandler hooks run there too.
//
//   Room-level requests (sent to a joined room, e.g. "control.place_bet" to a table):
//     zone.CreateRoom(settings, [&](Room& room) {
//       room.AddRequestHandler("control.place_bet", [&](const ExtensionRequest& r) { ... });
//       room.SetUserJoinedHandler([&](Room& room, const std::shared_ptr<User>& u) { ... });
//       room.SetUserLeftHandler([&](Room& room, const std::shared_ptr<User>& u) { ... });
//     });
//   Handlers are registered in the setup callback, before the room can be joined, or later from code running
//   on the room's strand. Every handler and hook of a room runs on that room's strand, one at a time and in
//   arrival order, so a table needs no locks of its own; Room::Strand() gives timers the same strand.
//
// What a handler may do, from any thread: answer the sender (r.user->SendResponse(cmd, params)), broadcast
// to a room (room.Broadcast), change room or user variables (room.SetVariables, zone.SetUserVariables), join
// users to rooms (zone.JoinRoom), create and remove rooms. A handler that throws is logged and the sender
// gets an Error with kHandlerFailed; a request without a handler gets kHandlerUnknown.

#include <functional>
#include <memory>
#include <string>

#include "protocol/ParamObject.h"
#include "server/net/fwd.h"

namespace server::net {

struct ExtensionRequest {
  std::shared_ptr<User> user;  // the sender, logged in
  std::shared_ptr<Room> room;  // the target room (the sender is joined to it), or null for the zone
  std::string cmd;             // the request name, e.g. "control.place_bet"
  std::shared_ptr<protocol::ParamObject> params;  // never null
};

using RequestHandler = std::function<void(const ExtensionRequest& request)>;
using RoomUserHandler = std::function<void(Room& room, const std::shared_ptr<User>& user)>;
using ZoneUserHandler = std::function<void(const std::shared_ptr<User>& user)>;

}  // namespace server::net
