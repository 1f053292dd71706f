#pragma once

#include <string>

#include "server/net/LoginCheck.h"

namespace server::net {

// A login check for tests and local development: it accepts the "token" parameter "dev:<name>" and names the
// user <name>. It proves nothing about who connects, so teenpatti-server installs it only when asked to with
// --dev-logins, and logs a warning when it does.
class DevLoginCheck : public LoginCheck {
 public:
  static constexpr const char* kPrefix = "dev:";
  LoginDecision Check(const LoginRequest& request) override;
};

// Refuses every login; the server's check until a real one is configured.
class RefuseAllLoginCheck : public LoginCheck {
 public:
  LoginDecision Check(const LoginRequest& request) override;
};

}  // namespace server::net
