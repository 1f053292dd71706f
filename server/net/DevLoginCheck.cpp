/*
 * Decides logins from the token alone: the text after the prefix becomes the user name if it
 * passes a length and character test, while the other check refuses unconditionally.
 */
#include "server/net/DevLoginCheck.h"

#include <cctype>

#include "protocol/ErrorCode.h"

namespace server::net {
namespace {

bool ValidName(const std::string& name) {
  if (name.empty() || name.size() > 32) return false;
  // Read as unsigned char because std::isalnum is undefined for the negative values a plain char
  // can hold.
  for (unsigned char c : name) {
    if (!std::isalnum(c) && c != '_' && c != '-') return false;
  }
  return true;
}

}  // namespace

LoginDecision DevLoginCheck::Check(const LoginRequest& request) {
  const std::string* token = request.params ? request.params->FindUtfString("token") : nullptr;
  const std::string prefix = kPrefix;
  if (!token || token->compare(0, prefix.size(), prefix) != 0) {
    return LoginDecision::Refuse(static_cast<std::int32_t>(protocol::ErrorCode::kLoginRefused), {"bad token"},
                                 "no development token");
  }
  // "dev:amy_1" gives "amy_1"; a bare "dev:" gives an empty name, which ValidName rejects. A token
  // shorter than the prefix already failed the comparison above.
  std::string name = token->substr(prefix.size());
  if (!ValidName(name)) {
    return LoginDecision::Refuse(static_cast<std::int32_t>(protocol::ErrorCode::kLoginRefused), {"bad name"},
                                 "development token with an invalid name");
  }
  return LoginDecision::Accept(std::move(name));
}

LoginDecision RefuseAllLoginCheck::Check(const LoginRequest&) {
  return LoginDecision::Refuse(static_cast<std::int32_t>(protocol::ErrorCode::kLoginRefused),
                               {"no login check configured"}, "the server has no login check configured");
}

}  // namespace server::net
