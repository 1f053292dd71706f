#pragma once

#include <string>

#include "server/identity/IdTokenClaims.h"
#include "server/identity/SigningKeys.h"

namespace server::identity {

// Issues ID tokens: JWTs signed with Ed25519 ("EdDSA").
class IdTokenSigner {
 public:
  explicit IdTokenSigner(const SigningKeys& keys) : keys(keys) {}

  std::string Issue(const IdTokenClaims& claims) const;

 private:
  const SigningKeys& keys;
};

}  // namespace server::identity
