#pragma once

#include <memory>
#include <string>

#include "platform/netlib/Variable.h"

namespace netlib {

// A variable of a user, seen by everyone sharing a room with that user.
class UserVariable : public Variable {
 public:
  using Variable::Variable;
  static std::shared_ptr<UserVariable> Create(std::string name, protocol::ParamValue value) {
    return std::make_shared<UserVariable>(std::move(name), std::move(value));
  }
};

}  // namespace netlib
