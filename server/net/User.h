#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/ParamObject.h"
#include "server/net/WireFrame.h"
#include "server/net/fwd.h"

namespace server::net {

// A logged-in user of the zone. Its variables are seen by everyone who shares a room with it; they change
// through Zone::SetUserVariables. While the zone holds it after a broken connection it has no session
// (whatever is sent to it is dropped); a returning login binds it to the new one. Thread-safe.
class User : public std::enable_shared_from_this<User> {
 public:
  User(std::int32_t id, std::string name, std::weak_ptr<Session> session);

  std::int32_t Id() const { return id_; }
  const std::string& Name() const { return name_; }

  // A copy of the variables, in the order they were first set.
  protocol::ParamObject Variables() const;
  std::optional<protocol::ParamValue> GetVariable(std::string_view name) const;

  std::vector<std::shared_ptr<Room>> Rooms() const;
  bool IsInRoom(std::int32_t roomId) const;

  // Answers this user with an ExtensionResponse; room is the room it concerns or null for the zone.
  void SendResponse(std::string_view cmd, std::shared_ptr<protocol::ParamObject> params,
                    const Room* room = nullptr);
  // Queues an encoded frame; false when the user's connection is gone.
  bool SendFrame(const Frame& frame);
  // Closes the user's connection with a reason (protocol::reason) that the client sees.
  void Disconnect(std::string_view reason, std::string_view message = {});

  // The wire record {id, name, vars}.
  std::shared_ptr<protocol::ParamObject> ToRecord() const;

 private:
  friend class Zone;
  friend class Room;
  // Applies changes (null removes) and returns what changed, in order; unchanged values are left out.
  protocol::ParamObject ApplyVariables(const protocol::ParamObject& changes);
  void AddRoom(const std::shared_ptr<Room>& room);
  void RemoveRoom(std::int32_t roomId);
  std::shared_ptr<Session> LockSession() const;
  // The connection this user is on now: a new login of the account takes the user over with its own.
  void Rebind(std::weak_ptr<Session> session);
  bool BoundTo(const Session* session) const;

  const std::int32_t id_;
  const std::string name_;
  mutable std::mutex mutex_;
  std::weak_ptr<Session> session_;
  protocol::ParamObject variables_;
  std::vector<std::weak_ptr<Room>> rooms_;
  std::vector<std::int32_t> roomIds_;
};

}  // namespace server::net
