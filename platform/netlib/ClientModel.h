#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/netlib/ServerEvent.h"
#include "platform/netlib/fwd.h"
#include "protocol/Message.h"

namespace netlib {

// The client's copy of the zone (its rooms, the users it can see, its own user, the last joined room) and the
// rules that turn each server message into changes of that copy plus the events the program hears. A
// malformed record is logged and its message dropped; nothing in a message can make it fail otherwise.
class ClientModel {
 public:
  using Emit = std::function<void(const ServerEvent&)>;

  void Reset();
  void Apply(const protocol::Message& message, const Emit& emit);

  std::vector<std::shared_ptr<Room>> GetRoomList() const { return rooms_; }
  std::vector<std::shared_ptr<Room>> GetJoinedRooms() const;
  std::shared_ptr<Room> LastJoinedRoom() const { return lastJoinedRoom_; }
  std::shared_ptr<Room> GetRoomByName(std::string_view name) const;
  std::shared_ptr<Room> GetRoomById(std::int32_t id) const;
  std::shared_ptr<User> MySelf() const { return mySelf_; }
  std::shared_ptr<User> GetUserById(std::int32_t id) const;
  const std::string& CurrentZone() const { return zone_; }

 private:
  std::shared_ptr<User> UserFromRecord(const protocol::ParamObject& record);
  std::shared_ptr<Room> RoomFromRecord(const protocol::ParamObject& record);
  void ForgetUserIfUnseen(const std::shared_ptr<User>& user);

  std::vector<std::shared_ptr<Room>> rooms_;
  std::vector<std::shared_ptr<User>> users_;
  std::shared_ptr<User> mySelf_;
  std::shared_ptr<Room> lastJoinedRoom_;
  std::string zone_;
};

}  // namespace netlib
