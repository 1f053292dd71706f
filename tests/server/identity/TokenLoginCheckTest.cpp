/*
 * Checks that logins and commands are accepted only with a token signed by the service's own key.
 * The fixture makes two key pairs: the check under test gets the public half of the first, while
 * the second signs tokens that must be refused. Token maker and verifier share one manual clock,
 * so moving it forward ages a token already issued. The key files live in a temporary folder that
 * is removed after each test.
 */
#include "server/identity/TokenLoginCheck.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "protocol/ErrorCode.h"
#include "server/identity/IdTokenSigner.h"
#include "server/identity/SigningKeys.h"
#include "tests/server/identity/ManualClock.h"

namespace server::identity {
namespace {

class TokenLoginCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("tp-login-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string error;
    keys = std::make_unique<SigningKeys>(std::move(*SigningKeys::LoadOrCreate(dir, error)));
    std::filesystem::remove_all(dir / "other");
    std::filesystem::create_directories(dir / "other");
    otherKeys = std::make_unique<SigningKeys>(std::move(*SigningKeys::LoadOrCreate(dir / "other", error)));
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Both signers issue the same claims for a user, so when the other key's token is refused, the
  // signature is the only cause.
  std::string Token(const SigningKeys& signer, const std::string& userId) const {
    IdTokenClaims claims;
    claims.userId = userId;
    claims.issuedAt = clock->NowSeconds();
    claims.expiresAt = claims.issuedAt + IdTokenClaims::kLifetimeSeconds;
    return IdTokenSigner(signer).Issue(claims);
  }

  static net::LoginRequest Login(const std::string* token) {
    net::LoginRequest request;
    auto params = std::make_shared<protocol::ParamObject>();
    // With a null token the params object exists but has no token entry, unlike a default
    // LoginRequest, whose params were not set at all.
    if (token) params->PutUtfString("token", *token);
    request.params = params;
    request.peerAddress = "127.0.0.1:50000";
    return request;
  }

  std::filesystem::path dir;
  std::unique_ptr<SigningKeys> keys;
  std::unique_ptr<SigningKeys> otherKeys;
  std::shared_ptr<testing::ManualClock> clock = std::make_shared<testing::ManualClock>();
};

TEST_F(TokenLoginCheckTest, ZoneLoginNamesTheUserByItsVerifiedId) {
  TokenLoginCheck check(TokenVerifier(keys->Public(), clock));
  const std::string token = Token(*keys, "user-7");
  const auto accepted = check.Check(Login(&token));
  ASSERT_TRUE(accepted.accepted) << accepted.logReason;
  EXPECT_EQ(accepted.userName, "user-7");

  const std::string forged = Token(*otherKeys, "user-7");
  for (const net::LoginRequest& request : {Login(nullptr), Login(&forged), net::LoginRequest{}}) {
    const auto refused = check.Check(request);
    EXPECT_FALSE(refused.accepted);
    EXPECT_EQ(refused.errorCode, static_cast<std::int32_t>(protocol::ErrorCode::kLoginRefused));
    // The reason goes to the log, and quoting the token there would copy a credential into it.
    EXPECT_EQ(refused.logReason.find(forged), std::string::npos);
  }
  clock->Advance(IdTokenClaims::kLifetimeSeconds);
  EXPECT_FALSE(check.Check(Login(&token)).accepted) << "expired";
}

TEST_F(TokenLoginCheckTest, CommandTokenMustVerifyAndBelongToTheSession) {
  TokenLoginCheck check(TokenVerifier(keys->Public(), clock));
  protocol::ParamObject params;
  std::string reason;
  EXPECT_FALSE(check.CheckCommandToken(&params, "user-7", reason));
  EXPECT_EQ(reason, "command without a token");
  params.PutUtfString("token", Token(*keys, "user-7"));
  EXPECT_TRUE(check.CheckCommandToken(&params, "user-7", reason));
  // The params still hold user-7's valid token, so only the session's user differs and the reason
  // must name ownership, not the signature.
  EXPECT_FALSE(check.CheckCommandToken(&params, "user-8", reason));
  EXPECT_EQ(reason, "command token belongs to another user");
  params.PutUtfString("token", Token(*otherKeys, "user-7"));
  EXPECT_FALSE(check.CheckCommandToken(&params, "user-7", reason));
  EXPECT_EQ(reason, "command token refused: token signature is invalid");
}

}  // namespace
}  // namespace server::identity
