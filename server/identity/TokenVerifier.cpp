/*
 * Checks a compact signed token step by step and returns either its claims or a reason for
 * refusing it. Verify splits the text at its dots, vets the header, checks the signature over the
 * raw text, and only then parses and reads the payload. The helpers before it turn bad input into
 * an empty result or a refusal instead of an exception. Verify is const and keeps its working data
 * in locals, so calls share only the key, the clock and the optional account check.
 */
#include "server/identity/TokenVerifier.h"

#include <sodium.h>

#include <nlohmann/json.hpp>

#include "server/identity/Encoding.h"

namespace server::identity {

namespace {

// Starts from a fresh TokenCheck, so a refusal carries no claims, even when Verify had already
// read some.
TokenCheck Refuse(std::string reason) {
  TokenCheck check;
  check.error = std::move(reason);
  return check;
}

std::optional<nlohmann::json> DecodeJsonPart(std::string_view part) {
  auto bytes = Base64UrlDecode(part);
  if (!bytes) return std::nullopt;
  // With exceptions turned off, the parser marks bad JSON as discarded, which the next line tests.
  auto json = nlohmann::json::parse(*bytes, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return std::nullopt;
  return json;
}

// Type test to make before get<>, which throws when the JSON value has another type.
bool IsString(const nlohmann::json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_string();
}

bool IsInteger(const nlohmann::json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_number_integer();
}

}  // namespace

TokenVerifier::TokenVerifier(const PublicKey& key, std::shared_ptr<const Clock> clock)
    : key(key), clock(std::move(clock)) {}

std::optional<TokenVerifier> TokenVerifier::FromPublicKeyFile(const std::filesystem::path& file,
                                                              std::shared_ptr<const Clock> clock,
                                                              std::string& error) {
  auto key = SigningKeys::LoadPublicKey(file, error);
  if (!key) return std::nullopt;
  return TokenVerifier(*key, std::move(clock));
}

// Works on a copy, so this verifier keeps its own behaviour. An account check set earlier is
// replaced in the copy, not combined.
TokenVerifier TokenVerifier::WithAccountCheck(AccountCheck exists) const {
  TokenVerifier checked = *this;
  checked.accountExists = std::move(exists);
  return checked;
}

TokenCheck TokenVerifier::Verify(std::string_view token) const {
  if (token.empty()) return Refuse("no token");
  if (token.size() > kMaxTokenLength) return Refuse("token is too long");
  const auto firstDot = token.find('.');
  // Without a first dot there is no second either, so one test below covers both cases.
  const auto secondDot = firstDot == std::string_view::npos ? firstDot : token.find('.', firstDot + 1);
  // Exactly two dots are required. For "aaa.bbb.cc" they sit at 3 and 7, so the payload is the 3
  // characters from 4.
  if (secondDot == std::string_view::npos || token.find('.', secondDot + 1) != std::string_view::npos) {
    return Refuse("token is not a signed JWT");
  }
  const auto headerPart = token.substr(0, firstDot);
  const auto payloadPart = token.substr(firstDot + 1, secondDot - firstDot - 1);
  const auto signaturePart = token.substr(secondDot + 1);

  auto header = DecodeJsonPart(headerPart);
  if (!header) return Refuse("token header is malformed");
  if (!IsString(*header, "alg") || (*header)["alg"].get<std::string>() != IdTokenClaims::kAlgorithm) {
    return Refuse("token algorithm is not allowed");
  }
  // A "crit" header lists extensions a reader must understand; none are handled here, so its mere
  // presence refuses the token.
  if (header->contains("crit")) return Refuse("token header has critical extensions");

  auto signature = Base64UrlDecode(signaturePart);
  // The length must be exact, because libsodium reads crypto_sign_BYTES bytes from the pointer
  // whatever the string holds.
  if (!signature || signature->size() != crypto_sign_BYTES) return Refuse("token signature is malformed");
  // The signature covers the encoded header, the dot and the encoded payload as sent, so decoded
  // or re-serialised JSON would not verify.
  const std::string_view signingInput = token.substr(0, secondDot);
  if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature->data()),
                                  reinterpret_cast<const unsigned char*>(signingInput.data()),
                                  signingInput.size(), key.data()) != 0) {
    return Refuse("token signature is invalid");
  }

  auto payload = DecodeJsonPart(payloadPart);
  if (!payload) return Refuse("token payload is malformed");
  if (!IsString(*payload, "iss") || (*payload)["iss"].get<std::string>() != IdTokenClaims::kIssuer) {
    return Refuse("token issuer is not this service");
  }
  if (!IsString(*payload, "aud") || (*payload)["aud"].get<std::string>() != IdTokenClaims::kAudience) {
    return Refuse("token audience is not this game");
  }
  if (!IsString(*payload, "sub") || !IsInteger(*payload, "exp") || !IsInteger(*payload, "iat")) {
    return Refuse("token claims are incomplete");
  }
  TokenCheck check;
  check.claims.userId = (*payload)["sub"].get<std::string>();
  check.claims.expiresAt = (*payload)["exp"].get<std::int64_t>();
  check.claims.issuedAt = (*payload)["iat"].get<std::int64_t>();
  if (check.claims.userId.empty()) return Refuse("token has no user");
  // The clock is read once for both tests. With now = 1000, an "exp" of 1000 is already refused,
  // while an "iat" of 1060 passes and 1061 does not; the skew is not granted to expiry.
  const std::int64_t now = clock->NowSeconds();
  if (now >= check.claims.expiresAt) return Refuse("token has expired");
  if (check.claims.issuedAt > now + kClockSkewSeconds) return Refuse("token is issued in the future");
  if (IsString(*payload, "name")) check.claims.displayName = (*payload)["name"].get<std::string>();
  if (auto it = payload->find("providers"); it != payload->end() && it->is_array()) {
    for (const auto& provider : *it) {
      if (provider.is_string()) check.claims.providers.push_back(provider.get<std::string>());
    }
  }
  // Runs last, so the callback sees only user ids from tokens that passed everything else. An
  // unset callback skips the step.
  if (accountExists && !accountExists(check.claims.userId)) return Refuse("the account has been deleted");
  check.ok = true;
  return check;
}

}  // namespace server::identity
