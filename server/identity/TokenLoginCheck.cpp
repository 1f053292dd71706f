/*
 * Decides zone logins and single commands by the "token" parameter, which both paths pass to the
 * same verifier. A login takes its user name from the token, while a command must match a name
 * that is already known.
 */
#include "server/identity/TokenLoginCheck.h"

#include "protocol/ErrorCode.h"

namespace server::identity {

namespace {

constexpr auto kRefused = static_cast<std::int32_t>(protocol::ErrorCode::kLoginRefused);

}  // namespace

net::LoginDecision TokenLoginCheck::Check(const net::LoginRequest& request) {
  // Null parameters and a missing token end in the same refusal.
  const std::string* token = request.params ? request.params->FindUtfString("token") : nullptr;
  if (!token) return net::LoginDecision::Refuse(kRefused, {"no token"}, "zone login without a token");
  const auto check = verifier.Verify(*token);
  if (!check) {
    // The verifier's detailed error goes into the last argument, apart from the short "invalid
    // token".
    return net::LoginDecision::Refuse(kRefused, {"invalid token"},
                                      "zone login from " + request.peerAddress + " refused: " + check.error);
  }
  return net::LoginDecision::Accept(check.UserId());
}

bool TokenLoginCheck::CheckCommandToken(const protocol::ParamObject* params,
                                        const std::string& sessionUserName, std::string& reason) const {
  const std::string* token = params ? params->FindUtfString("token") : nullptr;
  if (!token) {
    reason = "command without a token";
    return false;
  }
  const auto check = verifier.Verify(*token);
  if (!check) {
    reason = "command token refused: " + check.error;
    return false;
  }
  // A valid token is not enough: one issued to another user is refused here.
  if (check.UserId() != sessionUserName) {
    reason = "command token belongs to another user";
    return false;
  }
  return true;
}

}  // namespace server::identity
