#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/netlib/UserVariable.h"
#include "platform/netlib/fwd.h"
#include "protocol/fwd.h"

namespace netlib {

// A user as this client knows it: one object per user id, shared by every room list it appears in.
// Read it on the thread that processes events (the frame thread in thread-safe mode).
class User {
 public:
  User(std::int32_t id, std::string name, bool isItMe) : id_(id), name_(std::move(name)), isItMe_(isItMe) {}

  std::int32_t Id() const { return id_; }
  const std::string& Name() const { return name_; }
  bool IsItMe() const { return isItMe_; }

  // In the order the server first set them.
  const std::vector<std::shared_ptr<UserVariable>>& GetVariables() const { return variables_; }
  std::shared_ptr<UserVariable> GetVariable(std::string_view name) const;
  bool ContainsVariable(std::string_view name) const { return GetVariable(name) != nullptr; }

  bool IsJoinedInRoom(const Room& room) const;
  bool IsJoinedInRoom(const std::shared_ptr<Room>& room) const { return room && IsJoinedInRoom(*room); }

  // Local only: every variable's value becomes none; the variables stay listed.
  void SetVariablesNull();

  // Applied by the client from server messages. Replace: the list becomes exactly vars. Update: null
  // values remove; returns the names changed, in order.
  void ReplaceVariables(const protocol::ParamObject& vars);
  std::vector<std::string> UpdateVariables(const protocol::ParamObject& vars);

 private:
  std::int32_t id_;
  std::string name_;
  bool isItMe_;
  std::vector<std::shared_ptr<UserVariable>> variables_;
};

}  // namespace netlib
