#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/netlib/RoomVariable.h"
#include "platform/netlib/fwd.h"
#include "protocol/fwd.h"

namespace netlib {

// A room as this client knows it. Rooms from the login's room list carry only their summary; the user
// list and variables are filled while the client is joined. Read it on the thread that processes events.
class Room {
 public:
  Room(std::int32_t id, std::string name) : id_(id), name_(std::move(name)) {}

  std::int32_t Id() const { return id_; }
  const std::string& Name() const { return name_; }
  const std::string& Group() const { return group_; }
  std::int32_t MaxUsers() const { return maxUsers_; }
  bool IsJoined() const { return joined_; }

  const std::vector<std::shared_ptr<User>>& GetUserList() const { return users_; }
  std::size_t UserCount() const { return joined_ ? users_.size() : static_cast<std::size_t>(userCount_); }
  std::shared_ptr<User> GetUserById(std::int32_t id) const;
  bool ContainsUser(const User& user) const;
  // Local only: takes the user off this room's list.
  void RemoveUser(const User& user);

  // In the order the server first set them.
  const std::vector<std::shared_ptr<RoomVariable>>& GetVariables() const { return variables_; }
  // Null when the room has no such variable (also after the server removed it).
  std::shared_ptr<RoomVariable> GetVariable(std::string_view name) const;
  bool ContainsVariable(std::string_view name) const { return GetVariable(name) != nullptr; }

  // Applied by the client from server messages.
  void SetSummary(std::string group, std::int32_t maxUsers, std::int32_t userCount);
  void SetJoined(bool joined) { joined_ = joined; }
  void AddUser(const std::shared_ptr<User>& user);
  void ClearUsers() { users_.clear(); }
  void ReplaceVariables(const protocol::ParamObject& vars);
  std::vector<std::string> UpdateVariables(const protocol::ParamObject& vars);

 private:
  std::int32_t id_;
  std::string name_;
  std::string group_;
  std::int32_t maxUsers_ = 0;
  std::int32_t userCount_ = 0;
  bool joined_ = false;
  std::vector<std::shared_ptr<User>> users_;
  std::vector<std::shared_ptr<RoomVariable>> variables_;
};

}  // namespace netlib
