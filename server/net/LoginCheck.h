#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "protocol/ParamObject.h"

namespace server::net {

// What a client presents at zone login. params holds the login's extra parameters ("token" for our client).
struct LoginRequest {
  std::string zone;
  std::string userName;
  std::string password;
  std::shared_ptr<const protocol::ParamObject> params;
  std::string peerAddress;
};

struct LoginDecision {
  bool accepted = false;
  // On acceptance: the unique name the server gives the user (its account key), and the user variables it
  // starts with.
  std::string userName;
  std::shared_ptr<protocol::ParamObject> variables;
  // On refusal: the code and the {0}, {1}, ... arguments sent in LoginError, and a line for the server log
  // (never the credential itself).
  std::int32_t errorCode = 0;
  std::vector<std::string> errorArgs;
  std::string logReason;

  static LoginDecision Accept(std::string name, std::shared_ptr<protocol::ParamObject> vars = nullptr) {
    LoginDecision d;
    d.accepted = true;
    d.userName = std::move(name);
    d.variables = std::move(vars);
    return d;
  }
  static LoginDecision Refuse(std::int32_t code, std::vector<std::string> args, std::string logReason) {
    LoginDecision d;
    d.errorCode = code;
    d.errorArgs = std::move(args);
    d.logReason = std::move(logReason);
    return d;
  }
};

// Decides zone logins. Called on a network thread, once per login, outside every lock of the zone; it may
// take a few milliseconds (a signature check, a database read) but must not wait on the network.
class LoginCheck {
 public:
  virtual ~LoginCheck() = default;
  virtual LoginDecision Check(const LoginRequest& request) = 0;
};

}  // namespace server::net
