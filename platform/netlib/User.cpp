/*
 * Forwards a user's variable lookups and changes to the helpers in detail, and answers room
 * membership from the room's own user list.
 */
#include "platform/netlib/User.h"

#include "platform/netlib/Room.h"
#include "platform/netlib/VariableList.h"

namespace netlib {

std::shared_ptr<UserVariable> User::GetVariable(std::string_view name) const {
  return detail::FindVariable(variables_, name);
}

// False for a room this client has left, even if its list still holds the id.
bool User::IsJoinedInRoom(const Room& room) const {
  return room.IsJoined() && room.GetUserById(id_) != nullptr;
}

void User::SetVariablesNull() {
  for (auto& v : variables_)
    v->SetNull();
}

void User::ReplaceVariables(const protocol::ParamObject& vars) {
  detail::ReplaceVariables(variables_, vars);
}

std::vector<std::string> User::UpdateVariables(const protocol::ParamObject& vars) {
  return detail::UpdateVariables(variables_, vars);
}

}  // namespace netlib
