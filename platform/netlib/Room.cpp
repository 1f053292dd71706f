/*
 * Keeps a room's users and variables as the client model feeds them in. Users are matched by id,
 * not by object, and the variable work is passed to shared helpers that act on this room's own
 * vector.
 */
#include "platform/netlib/Room.h"

#include <algorithm>

#include "platform/netlib/User.h"
#include "platform/netlib/VariableList.h"

namespace netlib {

std::shared_ptr<User> Room::GetUserById(std::int32_t id) const {
  for (const auto& u : users_) {
    if (u->Id() == id) return u;
  }
  return nullptr;
}

// Also removes an entry held as a different User object with the same id; an absent user changes
// nothing.
void Room::RemoveUser(const User& user) {
  users_.erase(
      std::remove_if(users_.begin(), users_.end(), [&](const auto& u) { return u->Id() == user.Id(); }),
      users_.end());
}

void Room::AddUser(const std::shared_ptr<User>& user) {
  if (!GetUserById(user->Id())) users_.push_back(user);
}

std::shared_ptr<RoomVariable> Room::GetVariable(std::string_view name) const {
  return detail::FindVariable(variables_, name);
}

void Room::SetSummary(std::string group, std::int32_t maxUsers, std::int32_t userCount) {
  group_ = std::move(group);
  maxUsers_ = maxUsers;
  // UserCount reports this number only while the room is not joined.
  userCount_ = userCount;
}

void Room::ReplaceVariables(const protocol::ParamObject& vars) {
  detail::ReplaceVariables(variables_, vars);
}

std::vector<std::string> Room::UpdateVariables(const protocol::ParamObject& vars) {
  return detail::UpdateVariables(variables_, vars);
}

}  // namespace netlib

namespace netlib {

bool Room::ContainsUser(const User& user) const {
  return GetUserById(user.Id()) != nullptr;
}

}  // namespace netlib
