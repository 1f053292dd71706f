#pragma once

#include <memory>
#include <string>

#include "platform/netlib/Variable.h"

namespace netlib {

// A variable of a room; clients may write the names the room allows (ServerClient::SetRoomVariables).
class RoomVariable : public Variable {
 public:
  using Variable::Variable;
  static std::shared_ptr<RoomVariable> Create(std::string name, protocol::ParamValue value) {
    return std::make_shared<RoomVariable>(std::move(name), std::move(value));
  }
};

}  // namespace netlib
