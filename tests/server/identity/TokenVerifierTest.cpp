/*
 * Checks which ID tokens the verifier takes, the exact error for those it refuses, and how the key
 * pair is kept on disk. Each test starts with an empty folder, a new key pair and a clock it can
 * move. Good tokens come from IdTokenSigner; bad ones are built by Forge() from a chosen header,
 * payload and signature, or made by editing a good token's text. The verifier gets only the public
 * key, either from memory or from its file.
 */
#include "server/identity/TokenVerifier.h"

#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "server/identity/Encoding.h"
#include "server/identity/IdTokenSigner.h"
#include "server/identity/SigningKeys.h"
#include "tests/server/identity/ManualClock.h"

namespace server::identity {
namespace {

using testing::ManualClock;

class TokenVerifierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("tp-token-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // LoadOrCreate would pick up a key pair left by an earlier run, so the folder has to be
    // emptied before the call.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string error;
    auto loaded = SigningKeys::LoadOrCreate(dir, error);
    ASSERT_TRUE(loaded) << error;
    keys = std::make_unique<SigningKeys>(std::move(*loaded));
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  IdTokenClaims Claims() const {
    IdTokenClaims claims;
    claims.userId = "user-1";
    claims.displayName = "Asha";
    claims.providers = {"phone"};
    claims.issuedAt = clock->NowSeconds();
    claims.expiresAt = claims.issuedAt + IdTokenClaims::kLifetimeSeconds;
    return claims;
  }

  // A token with any header and payload, signed by `sign` over "header.payload".
  static std::string Forge(const nlohmann::json& header, const nlohmann::json& payload,
                           const std::function<std::string(const std::string&)>& sign) {
    // The signature covers the encoded text with its dot, not the raw JSON, so sign must get
    // exactly what stands before the second dot.
    const std::string input = Base64UrlEncode(header.dump()) + "." + Base64UrlEncode(payload.dump());
    return input + "." + Base64UrlEncode(sign(input));
  }

  nlohmann::json Payload() const {
    const auto claims = Claims();
    return {{"iss", IdTokenClaims::kIssuer},
            {"aud", IdTokenClaims::kAudience},
            {"sub", claims.userId},
            {"iat", claims.issuedAt},
            {"exp", claims.expiresAt}};
  }

  std::filesystem::path dir;
  std::unique_ptr<SigningKeys> keys;
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
};

TEST_F(TokenVerifierTest, AcceptsIssuedTokenAndGivesItsClaims) {
  const TokenVerifier verifier(keys->Public(), clock);
  const auto check = verifier.Verify(IdTokenSigner(*keys).Issue(Claims()));
  ASSERT_TRUE(check) << check.error;
  EXPECT_EQ(check.UserId(), "user-1");
  EXPECT_EQ(check.claims.displayName, "Asha");
  EXPECT_EQ(check.claims.providers, std::vector<std::string>{"phone"});
}

TEST_F(TokenVerifierTest, RefusesExpiredTokenAtTheExactExpiry) {
  const TokenVerifier verifier(keys->Public(), clock);
  const std::string token = IdTokenSigner(*keys).Issue(Claims());
  // The expiry second itself is already too late: with exp at 1000, a token passes at 999 and
  // fails at 1000.
  clock->Advance(IdTokenClaims::kLifetimeSeconds - 1);
  EXPECT_TRUE(verifier.Verify(token));
  clock->Advance(1);
  const auto check = verifier.Verify(token);
  EXPECT_FALSE(check);
  EXPECT_EQ(check.error, "token has expired");
}

TEST_F(TokenVerifierTest, RefusesForgedAndMalformedTokens) {
  const TokenVerifier verifier(keys->Public(), clock);
  const std::string good = IdTokenSigner(*keys).Issue(Claims());
  // Signing a bad header or claim with the right key rules out the signature as the cause, so the
  // error must come from the check that the case is about.
  const auto signWithOurKey = [&](const std::string& input) { return keys->Sign(input); };

  unsigned char otherPublic[crypto_sign_PUBLICKEYBYTES];
  unsigned char otherSecret[crypto_sign_SECRETKEYBYTES];
  crypto_sign_keypair(otherPublic, otherSecret);
  const auto signWithOtherKey = [&](const std::string& input) {
    std::string signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(input.data()), input.size(), otherSecret);
    return signature;
  };
  // The classic confusion: HMAC-SHA256 keyed with the (public) verification key.
  const auto signHs256WithPublicKey = [&](const std::string& input) {
    std::string mac(crypto_auth_hmacsha256_BYTES, '\0');
    crypto_auth_hmacsha256_state state;
    // A verifier that let the header choose the algorithm would compute this same MAC from its
    // public key and accept the token.
    crypto_auth_hmacsha256_init(&state, keys->Public().data(), keys->Public().size());
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(input.data()), input.size());
    crypto_auth_hmacsha256_final(&state, reinterpret_cast<unsigned char*>(mac.data()));
    return mac;
  };
  const auto noSignature = [](const std::string&) { return std::string(); };
  auto payload = Payload();
  // Changes a copy, so a case differs from the good payload in one claim and does not affect the
  // next case.
  const auto With = [&](const char* key, nlohmann::json value) {
    auto changed = payload;
    changed[key] = std::move(value);
    return changed;
  };
  auto otherUser = payload;
  otherUser["sub"] = "someone-else";

  const std::string tamperedPayload = [&] {
    const auto first = good.find('.');
    const auto second = good.find('.', first + 1);
    // The tail starts at the second dot, so it brings the old signature along: header.payload.sig
    // becomes header.other.sig, and the signature no longer matches its input.
    return good.substr(0, first) + "." + Base64UrlEncode(otherUser.dump()) + good.substr(second);
  }();

  // The expected errors also fix the order of the checks. The unsigned "alg none" token must fail
  // on its algorithm, not its signature. The over-long token has no dots, yet must be called too
  // long rather than not a signed JWT, so its length is checked before it is split.
  const struct {
    const char* name;
    std::string token;
    const char* error;
  } cases[] = {
      {"alg none", Forge({{"alg", "none"}, {"typ", "JWT"}}, payload, noSignature),
       "token algorithm is not allowed"},
      {"alg None", Forge({{"alg", "None"}}, payload, signWithOurKey), "token algorithm is not allowed"},
      {"alg HS256", Forge({{"alg", "HS256"}}, payload, signHs256WithPublicKey),
       "token algorithm is not allowed"},
      {"no alg", Forge({{"typ", "JWT"}}, payload, signWithOurKey), "token algorithm is not allowed"},
      {"other key", Forge({{"alg", "EdDSA"}}, payload, signWithOtherKey), "token signature is invalid"},
      {"tampered payload", tamperedPayload, "token signature is invalid"},
      {"crit header", Forge({{"alg", "EdDSA"}, {"crit", {"exp"}}}, payload, signWithOurKey),
       "token header has critical extensions"},
      {"wrong issuer", Forge({{"alg", "EdDSA"}}, With("iss", "x"), signWithOurKey),
       "token issuer is not this service"},
      {"wrong audience", Forge({{"alg", "EdDSA"}}, With("aud", "x"), signWithOurKey),
       "token audience is not this game"},
      {"exp as text", Forge({{"alg", "EdDSA"}}, With("exp", "9999999999"), signWithOurKey),
       "token claims are incomplete"},
      {"empty sub", Forge({{"alg", "EdDSA"}}, With("sub", ""), signWithOurKey), "token has no user"},
      {"two parts", good.substr(0, good.rfind('.')), "token is not a signed JWT"},
      {"four parts", good + ".x", "token is not a signed JWT"},
      {"padded signature", good + "=", "token signature is malformed"},
      {"header not base64", "!!." + good.substr(good.find('.') + 1), "token header is malformed"},
      {"empty", "", "no token"},
      {"huge", std::string(TokenVerifier::kMaxTokenLength + 1, 'a'), "token is too long"},
  };
  for (const auto& c : cases) {
    const auto check = verifier.Verify(c.token);
    EXPECT_FALSE(check) << c.name;
    EXPECT_EQ(check.error, c.error) << c.name;
    // Searching for an empty string returns 0, not npos, so the empty token is swapped for a byte
    // that the error texts do not contain; otherwise that case would fail.
    EXPECT_EQ(check.error.find(c.token.empty() ? "\x01" : c.token), std::string::npos) << c.name;
  }
  sodium_memzero(otherSecret, sizeof otherSecret);
}

TEST_F(TokenVerifierTest, KeysPersistOwnerOnlyAndVerifierReadsThePublicFile) {
  struct stat info {};
  ASSERT_EQ(::stat((dir / SigningKeys::kSecretKeyFileName).c_str(), &info), 0);
  // The mask drops the file type bits; 0600 leaves read and write to the owner and nothing to
  // group or others.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  std::string error;
  // This second call must load the pair, not make one: with a new key, tokens signed before a
  // restart would stop verifying.
  auto again = SigningKeys::LoadOrCreate(dir, error);
  ASSERT_TRUE(again) << error;
  EXPECT_EQ(again->Public(), keys->Public());

  // The token is signed with the pair in memory and verified with the key from the file, so this
  // also shows that the two belong together.
  auto verifier = TokenVerifier::FromPublicKeyFile(dir / SigningKeys::kPublicKeyFileName, clock, error);
  ASSERT_TRUE(verifier) << error;
  EXPECT_TRUE(verifier->Verify(IdTokenSigner(*keys).Issue(Claims())));
}

TEST_F(TokenVerifierTest, RefusesUnsafeOrInconsistentKeyFiles) {
  std::string error;
  ::chmod((dir / SigningKeys::kSecretKeyFileName).c_str(), 0644);
  EXPECT_FALSE(SigningKeys::LoadOrCreate(dir, error));
  EXPECT_NE(error.find("chmod 600"), std::string::npos);

  // Now only the public key is left. Creating a new pair would replace a key that verifiers may
  // already use, so the call must fail instead.
  std::filesystem::remove(dir / SigningKeys::kSecretKeyFileName);
  EXPECT_FALSE(SigningKeys::LoadOrCreate(dir, error)) << "a lone public key must not be replaced silently";
}

}  // namespace
}  // namespace server::identity
