#pragma once

#include <string>

#include "protocol/ParamObject.h"
#include "server/identity/TokenVerifier.h"
#include "server/net/LoginCheck.h"

namespace server::identity {

// The game server's zone login check: the login's "token" parameter must be an ID token of this identity
// service (EdDSA, valid signature, not expired); the user is then named by its identity user id. Anything
// else is refused with "login refused" and a log reason that never holds the token.
class TokenLoginCheck final : public net::LoginCheck {
 public:
  explicit TokenLoginCheck(TokenVerifier verifier) : verifier(std::move(verifier)) {}

  net::LoginDecision Check(const net::LoginRequest& request) override;

  // The same check for a command's "token": it must verify and belong to the session's user. False with a
  // reason for the log otherwise.
  bool CheckCommandToken(const protocol::ParamObject* params, const std::string& sessionUserName,
                         std::string& reason) const;

 private:
  TokenVerifier verifier;
};

}  // namespace server::identity
