/*
 * Tests the social login and link sharing of SocialSdk, with the account dialog and the browser
 * replaced by callbacks. The SDK signs its tokens with a key file belonging to the identity
 * service of the test bed, and the same file is used to check them, so a token passes when both
 * sides hold the same key. One test carries a token on through the sign-in of the identity
 * library.
 */
#include "platform/social/SocialSdk.h"

#include <gtest/gtest.h>

#include "platform/identity/Auth.h"
#include "platform/identity/FacebookAuthProvider.h"
#include "platform/social/TestAccessToken.h"
#include "server/identity/OwnerOnlyFile.h"
#include "server/identity/SignedSocialTokenChecker.h"
#include "server/identity/SystemClock.h"
#include "tests/platform/identity/IdentityTestBed.h"

namespace platform::social {
namespace {

using identity::testing::FrameQueue;
using identity::testing::IdentityTestBed;

class SocialSdkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bed.started) << bed.startError;
    SocialConfig config;
    config.signingKeyFile = bed.service->SocialKeyFile();
    sdk.Init(
        config, [this] { ++initCompleted; }, [this](bool shown) { coverage.push_back(shown); });
    sdk.SetAccountPrompt([this](auto done) { done(nextAnswer); });
    sdk.SetUrlOpener([this](const std::string& url, std::string&) {
      opened.push_back(url);
      return true;
    });
  }

  // The prompt answers within the call, so the local result, captured by reference, is filled
  // before it is returned. An empty answer stands for a dialog closed without a choice.
  LoginResult LogIn(std::optional<std::string> answer) {
    nextAnswer = std::move(answer);
    LoginResult result;
    sdk.LogInWithReadPermissions({"public_profile"}, [&](const LoginResult& r) { result = r; });
    return result;
  }

  // Checks a token as the service would, with the key read from the service's file; an empty
  // result means the token was refused.
  std::optional<server::identity::SocialIdentity> Check(const std::string& token) {
    std::string error;
    auto key =
        server::identity::SignedSocialTokenChecker::LoadOrCreateKey(bed.service->SocialKeyFile(), error);
    server::identity::SignedSocialTokenChecker checker(*key, server::identity::SystemClock::Shared());
    std::string reason;
    return checker.Check(token, reason);
  }

  FrameQueue frame;
  IdentityTestBed bed{::testing::UnitTest::GetInstance()->current_test_info()->name()};
  SocialSdk sdk;
  int initCompleted = 0;
  std::vector<bool> coverage;
  std::optional<std::string> nextAnswer;
  std::vector<std::string> opened;
};

TEST_F(SocialSdkTest, LoginGivesATokenTheIdentityServiceSignsInWith) {
  ASSERT_TRUE(sdk.IsInitialized());
  EXPECT_EQ(initCompleted, 1);
  const auto result = LogIn("  Asha Test ");
  ASSERT_TRUE(result.accessToken);
  EXPECT_FALSE(result.cancelled);
  EXPECT_EQ(coverage, (std::vector<bool>{false, true})) << "the dialog covers the app, then uncovers it";
  EXPECT_TRUE(sdk.IsLoggedIn());
  // The name was typed as "  Asha Test ", yet the id equals that of "asha test": outer spaces and
  // case do not make a different user. The display name below loses the spaces but keeps its case.
  EXPECT_EQ(sdk.CurrentAccessToken()->userId, TestAccessToken::UserIdFor("asha test"));
  EXPECT_EQ(result.accessToken->permissions, std::vector<std::string>{"public_profile"});

  const auto identity = Check(result.accessToken->tokenString);
  ASSERT_TRUE(identity);
  EXPECT_EQ(identity->userId, result.accessToken->userId);
  EXPECT_EQ(identity->displayName, "Asha Test");

  auto& auth = *identity::Auth::GetAuth(identity::App::Create(bed.Options(false), frame.Post()));
  auto task = auth.SignInWithCredentialAsync(
      identity::FacebookAuthProvider::GetCredential(result.accessToken->tokenString));
  ASSERT_TRUE(task.Wait(std::chrono::seconds(10)));
  ASSERT_TRUE(task.IsCompletedSuccessfully());
  EXPECT_EQ(task.Result()->DisplayName(), "Asha Test");
  EXPECT_EQ(task.Result()->ProviderData().at(0).uid, result.accessToken->userId);
  // The token is a credential, so it must not appear in the service's log.
  EXPECT_EQ(bed.Log().find(result.accessToken->tokenString), std::string::npos);
}

TEST_F(SocialSdkTest, CancelledOrBlankLoginLeavesNoOneLoggedIn) {
  // Starts from a logged-in user, so the first cancelled answer also shows that an earlier session
  // is ended.
  ASSERT_TRUE(LogIn("Ravi").accessToken);
  for (const auto& answer :
       {std::optional<std::string>(), std::optional<std::string>("   "),
        std::optional<std::string>(std::string(SocialSdk::kMaxAccountNameBytes + 1, 'x'))}) {
    const auto result = LogIn(answer);
    EXPECT_TRUE(result.cancelled);
    EXPECT_FALSE(result.accessToken);
    EXPECT_FALSE(sdk.IsLoggedIn());
  }
  ASSERT_TRUE(LogIn("Ravi").accessToken);
  sdk.LogOut();
  EXPECT_FALSE(sdk.CurrentAccessToken());
}

TEST_F(SocialSdkTest, WithoutItsKeyTheSdkDoesNotInitialiseAndOtherKeysAreRefused) {
  SocialSdk missing;
  int completed = 0;
  SocialConfig config;
  config.signingKeyFile = bed.root / "no-such-key";
  missing.Init(
      config, [&] { ++completed; }, nullptr);
  // The completion callback runs even when initialisation fails, so a caller has to ask
  // IsInitialized for the outcome.
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(missing.IsInitialized());
  LoginResult result;
  missing.LogInWithReadPermissions({"public_profile"}, [&](const LoginResult& r) { result = r; });
  EXPECT_FALSE(result.accessToken);
  EXPECT_EQ(result.error, "the social SDK is not initialised");

  std::string error;
  const auto otherKeyFile = bed.root / "other.key";
  // The key is well formed but not the service's. This SDK therefore initialises and issues a
  // token, and the refusal comes from the signature check.
  ASSERT_TRUE(server::identity::WriteOwnerOnlyFile(otherKeyFile, std::string(64, 'a') + "\n", error));
  SocialSdk forger;
  config.signingKeyFile = otherKeyFile;
  forger.Init(config, nullptr, nullptr);
  forger.SetAccountPrompt([](auto done) { done(std::string("Asha Test")); });
  forger.LogInWithReadPermissions({"public_profile"}, [&](const LoginResult& r) { result = r; });
  ASSERT_TRUE(result.accessToken);
  EXPECT_FALSE(Check(result.accessToken->tokenString)) << "a token signed with another key is forged";
}

TEST_F(SocialSdkTest, SharesOnlyWebLinks) {
  // Percent-encoded characters pass, while a raw space or line break is refused, as is any scheme
  // but http and https. The last row has a good link and a bad photo: either one stops the share.
  const struct {
    const char* url;
    const char* photo;
    bool ok;
  } cases[] = {
      {"https://share.example/share/?title=A%20B&description=x%26y%23z", "", true},
      {"http://127.0.0.1/share/", "https://pics.example/p.png", true},
      {"javascript:alert(1)", "", false},
      {"file:///etc/passwd", "", false},
      {"https://share.example/a b", "", false},
      {"https://share.example/\n--help", "", false},
      {"https://share.example/", "ftp://x", false},
  };
  for (const auto& c : cases) {
    // Emptied for each case, so a single entry afterwards belongs to this link, and a refused link
    // must leave none.
    opened.clear();
    ShareResult result;
    sdk.ShareLink(c.url, "", "", c.photo, [&](const ShareResult& r) { result = r; });
    EXPECT_EQ(result.error.empty(), c.ok) << c.url << ": " << result.error;
    EXPECT_EQ(opened.size(), c.ok ? 1u : 0u) << c.url;
  }
  // The opener's own error text has to reach the caller's ShareResult unchanged.
  sdk.SetUrlOpener([](const std::string&, std::string& error) {
    error = "no browser";
    return false;
  });
  ShareResult result;
  sdk.ShareLink("https://share.example/", "", "", "", [&](const ShareResult& r) { result = r; });
  EXPECT_EQ(result.error, "no browser");
}

}  // namespace
}  // namespace platform::social
