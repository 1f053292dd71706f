/*
 * Turns a set of claims into a compact JWT: header and payload become JSON, then base64url text,
 * and the signature is computed over exactly that text.
 */
#include "server/identity/IdTokenSigner.h"

#include <nlohmann/json.hpp>

#include "server/identity/Encoding.h"

namespace server::identity {

// The claims go out as given: the caller sets both times, and neither is checked here.
std::string IdTokenSigner::Issue(const IdTokenClaims& claims) const {
  const nlohmann::json header = {{"alg", IdTokenClaims::kAlgorithm}, {"typ", "JWT"}};
  const nlohmann::json payload = {{"iss", IdTokenClaims::kIssuer}, {"aud", IdTokenClaims::kAudience},
                                  {"sub", claims.userId},          {"iat", claims.issuedAt},
                                  {"exp", claims.expiresAt},       {"name", claims.displayName},
                                  {"providers", claims.providers}};
  std::string signingInput = Base64UrlEncode(header.dump()) + "." + Base64UrlEncode(payload.dump());
  const std::string signature = keys.Sign(signingInput);
  return signingInput + "." + Base64UrlEncode(signature);
}

}  // namespace server::identity
