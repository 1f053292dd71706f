#pragma once

#include <asio/any_io_executor.hpp>
#include <asio/strand.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "protocol/Limits.h"
#include "protocol/ParamObject.h"
#include "server/net/RequestHandler.h"
#include "server/net/fwd.h"

namespace server::net {

struct RoomSettings {
  std::string name;
  std::string group = "default";  // "lobby" and "table" in this game; clients see it in the room record
  std::int32_t maxUsers = 0;      // 0: no limit. A full room refuses joins with kRoomFull
  // Room variables clients may write with SetRoomVariables (e.g. "dealerImageNumber" at a table). Every other
  // name is the server's.
  std::vector<std::string> clientWritableVariables;
  // Variables the room starts with.
  protocol::ParamObject variables;
  // Whether the room's users learn of each other: everyone's record in RoomJoined, UserEntered and UserLeft
  // for arrivals and departures, and each other's user-variable changes. Off for a big lobby, where each
  // joiner would be sent everyone and every member a message per arrival; a joiner then sees only itself,
  // and hears only its own exit.
  bool announceUsers = true;
  // Whether clients may join it with JoinRoom by its name; only such rooms are listed in the login answer.
  // Off for rooms the server seats users in itself (tables): their names are neither listed nor joinable.
  bool joinableByName = true;
  // Whether a member whose connection breaks is held for the zone's reconnect hold instead of logged out
  // (a seat at a table). The held user stays in all its rooms, and hears nothing, until it comes back.
  bool holdsDroppedUsers = false;
};

// A room of the zone: its users, its variables and its request handlers. Membership and variables are
// guarded by a mutex so that any thread may read or change them; every change is sent to the room's users in
// the order it was made. Handlers and hooks run on the room's strand (see RequestHandler.h).
class Room : public std::enable_shared_from_this<Room> {
 public:
  using Strand = asio::strand<asio::any_io_executor>;

  Room(std::int32_t id, RoomSettings settings, Strand strand, const protocol::Limits& limits);

  std::int32_t Id() const { return id_; }
  const std::string& Name() const { return settings_.name; }
  const std::string& Group() const { return settings_.group; }
  std::int32_t MaxUsers() const { return settings_.maxUsers; }
  bool AnnouncesUsers() const { return settings_.announceUsers; }
  bool JoinableByName() const { return settings_.joinableByName; }
  bool HoldsDroppedUsers() const { return settings_.holdsDroppedUsers; }
  Strand& GetStrand() { return strand_; }

  std::vector<std::shared_ptr<User>> Users() const;
  std::size_t UserCount() const;
  bool HasUser(std::int32_t userId) const;
  protocol::ParamObject Variables() const;
  bool IsClientWritable(std::string_view variable) const;

  // Server-side change: no writability check. Null values remove variables. Users of the room receive one
  // RoomVariablesUpdate holding the changes that took effect.
  void SetVariables(const protocol::ParamObject& changes);
  // ExtensionResponse to every user of the room (encoded once).
  void Broadcast(std::string_view cmd, const std::shared_ptr<protocol::ParamObject>& params);

  void AddRequestHandler(std::string cmd, RequestHandler handler);
  void SetUserJoinedHandler(RoomUserHandler handler) { joined_ = std::move(handler); }
  void SetUserLeftHandler(RoomUserHandler handler) { left_ = std::move(handler); }
  // Runs when a held member came back on a new connection, after its fresh RoomJoined: for what the room
  // told it alone, which no snapshot holds (its cards).
  void SetUserReturnedHandler(RoomUserHandler handler) { returned_ = std::move(handler); }
  // When set, a client's accepted SetRoomVariables goes to this handler on the room's strand instead of
  // being applied, so that game code can check the values and apply them itself (with SetVariables).
  using ClientVariablesHandler =
      std::function<void(Room& room, const std::shared_ptr<User>& user, const protocol::ParamObject& vars)>;
  void SetClientVariablesHandler(ClientVariablesHandler handler) { clientVariables_ = std::move(handler); }

  // The wire record; with details it holds the variables and every user with its variables.
  std::shared_ptr<protocol::ParamObject> ToRecord(bool details) const;

 private:
  friend class Zone;
  friend class Session;
  // Called by the zone. Join answers RoomJoined to the user and UserEntered to the others; a RoomJoined that
  // cannot be encoded within the wire limits undoes the join (kJoinFailed).
  std::int32_t Join(const std::shared_ptr<User>& user);  // 0 or a protocol::ErrorCode
  bool Leave(const std::shared_ptr<User>& user);
  // A member's new connection gets the room as it stands (RoomJoined); nobody else hears of it.
  void Resend(const std::shared_ptr<User>& user);
  // Runs the request's handler on the strand.
  // `done`, when given, runs on the strand once the handler has returned (or failed).
  void Dispatch(ExtensionRequest request, std::function<void()> done = {});
  // A client's SetRoomVariables whose names are all writable: applied, or given to the handler above.
  void SetClientVariables(const std::shared_ptr<User>& user,
                          const std::shared_ptr<protocol::ParamObject>& vars);
  // With details, the variables and the user list; a room that does not announce users lists `forUser` only.
  std::shared_ptr<protocol::ParamObject> RecordLocked(bool details, const User* forUser) const;
  void RunHook(const RoomUserHandler& hook, const std::shared_ptr<User>& user, const char* what);

  const std::int32_t id_;
  const RoomSettings settings_;
  Strand strand_;
  const protocol::Limits limits_;
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<User>> users_;  // in the order they joined
  std::unordered_set<std::int32_t> userIds_;  // the same users: a big lobby is not searched per request
  protocol::ParamObject variables_;
  std::unordered_map<std::string, RequestHandler> handlers_;
  RoomUserHandler joined_;
  RoomUserHandler left_;
  RoomUserHandler returned_;
  ClientVariablesHandler clientVariables_;
};

}  // namespace server::net
