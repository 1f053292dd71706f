/*
 * Runs the identity service on a loopback port and checks its HTTP answers, its token verifier and
 * its files. Requests go through PostRaw, which turns the answer into a Reply and records its
 * tokens, so that TearDown can search the log for them. Token lifetimes and rate limits follow a
 * clock the tests move by hand, while the slow-connection tests run in real time. Settings are
 * read when StartService builds the service, so a test that changes them must stop and start it
 * again. The listen address test at the end needs no running service.
 */
#include "server/identity/IdentityService.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sodium.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <thread>

#include "server/identity/Encoding.h"
#include "server/identity/IdentityApi.h"
#include "server/identity/IdentityStore.h"
#include "server/identity/OutboxSmsGateway.h"
#include "server/identity/SignedSocialTokenChecker.h"
#include "tests/server/identity/ManualClock.h"

namespace server::identity {
namespace {

using nlohmann::json;
using testing::ManualClock;

// A raw connection to the service that sends what it is given, as slowly as the test likes.
class SlowClient {
 public:
  // A failed socket() leaves fd at -1, which makes connect fail too, so `connected` covers both.
  explicit SlowClient(int port) : fd(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  // Clients are kept in a vector that moves them as it grows. The old object's fd becomes -1 so
  // that its destructor doesn't close the socket the new one now holds.
  SlowClient(SlowClient&& other) noexcept : fd(std::exchange(other.fd, -1)), connected(other.connected) {}
  ~SlowClient() {
    if (fd >= 0) ::close(fd);
  }
  bool Send(std::string_view bytes) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error result; otherwise SIGPIPE
    // would end the whole test process. A partial write counts as a failure.
    return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }
  // True once the service has closed the connection (what it sent before is skipped).
  bool ClosedWithin(std::chrono::milliseconds wait) {
    pollfd entry{fd, POLLIN, 0};
    // poll wakes for data as well as for a close, and recv tells them apart: 0 is an orderly
    // close, a negative result an error such as a reset, and a positive one data. Data gives
    // false, often before `wait` is over, and up to 512 bytes of it are dropped, so a caller
    // repeats the call until the close shows.
    if (::poll(&entry, 1, static_cast<int>(wait.count())) <= 0) return false;
    char buffer[512];
    return ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) <= 0;
  }

  int fd;
  bool connected = false;
};

// Status 0 means that no HTTP answer arrived. Code() is empty for a body without an error, so
// comparing it with an error code also fails when the request unexpectedly succeeded.
struct Reply {
  int status = 0;
  json body;
  std::string Code() const { return body.contains("error") ? body["error"].value("code", "") : ""; }
};

// The real service on a loopback port with its SQLite file in a fresh directory. Every secret the test
// sees (tokens, codes, passwords) is remembered, and at the end the log must hold none of them.
class IdentityServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep tests running side by side apart; clearing the folder
    // first drops what an aborted run with the same id may have left.
    dir = std::filesystem::temp_directory_path() /
          ("tp-identity-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    logFile = dir.string() + ".log";
    previousLogger = spdlog::default_logger();
    auto logger = std::make_shared<spdlog::logger>(
        "identity-test", std::make_shared<spdlog::sinks::basic_file_sink_mt>(logFile, true));
    // Each message is flushed as it is written, so the file is complete when TearDown reads it.
    // The logger is installed before the service starts because TearDown looks for the line logged
    // at that point.
    logger->flush_on(spdlog::level::trace);
    spdlog::set_default_logger(logger);
    StartService();
  }

  void TearDown() override {
    // The service goes first so that its last messages still reach this test's file. The search
    // for the "listening" line guards the secrets check, which an empty log would pass without
    // proving anything.
    service.reset();
    spdlog::set_default_logger(previousLogger);
    std::ifstream in(logFile);
    std::stringstream log;
    log << in.rdbuf();
    EXPECT_NE(log.str().find("identity: listening"), std::string::npos) << "the log was not captured";
    for (const auto& secret : secrets) {
      EXPECT_EQ(log.str().find(secret), std::string::npos) << "a secret reached the log";
    }
    std::filesystem::remove_all(dir);
    std::filesystem::remove(logFile);
  }

  // Also used for a restart: the folder and the clock carry over, so accounts persist and time
  // doesn't jump back. Callers stop the old service first, because the new one is built and then
  // assigned, and only that assignment destroys the old one. The HTTP client is replaced as well,
  // since the port may differ.
  void StartService() {
    IdentitySettings settings;
    settings.dataDirectory = dir;
    settings.minimalPasswordCost = true;
    settings.limits = limits;
    settings.requestDeadlineMs = requestDeadlineMs;
    service = std::make_unique<IdentityService>(settings, clock);
    std::string error;
    ASSERT_TRUE(service->Start(error)) << error;
    client = std::make_unique<httplib::Client>("127.0.0.1", service->Port());
  }

  Reply Post(const std::string& path, const json& body = json::object(), const std::string& idToken = "") {
    return PostRaw(path, body.dump(), idToken);
  }

  // Takes the body as text so that tests can send malformed JSON. `from` selects a client with
  // another source address; null means the fixture's own.
  Reply PostRaw(const std::string& path, const std::string& body, const std::string& idToken = "",
                httplib::Client* from = nullptr) {
    httplib::Headers headers;
    if (!idToken.empty()) headers.emplace("Authorization", "Bearer " + idToken);
    auto result = (from ? from : client.get())->Post(path.c_str(), headers, body, "application/json");
    Reply reply;
    if (!result) return reply;
    reply.status = result->status;
    // With exceptions turned off, a body that isn't JSON becomes a discarded value, on which
    // Code() gives an empty string.
    reply.body = json::parse(result->body, nullptr, false);
    Remember(reply.body);
    return reply;
  }

  void Remember(const json& body) {
    if (!body.is_object()) return;
    for (const char* key : {"idToken", "refreshToken"}) {
      if (body.contains(key)) secrets.push_back(body[key].get<std::string>());
    }
  }

  Reply Guest() { return Post("/v1/signInAnonymously"); }

  // A client whose requests come from another loopback address (the service sees its source).
  std::unique_ptr<httplib::Client> From(const std::string& address) {
    auto other = std::make_unique<httplib::Client>("127.0.0.1", service->Port());
    // Binds the outgoing socket to this address while still connecting to 127.0.0.1. Linux accepts
    // any 127.x.x.x address for this without setup, which is how one machine can play several
    // sources.
    other->set_interface(address.c_str());
    return other;
  }
  Reply PostFrom(httplib::Client& from, const std::string& path, const json& body = json::object()) {
    return PostRaw(path, body.dump(), "", &from);
  }

  // Returns the verification id, or an empty string if the answer has none. The code is looked up,
  // and recorded as a secret, just when the caller passes `code`.
  std::string SendCode(const std::string& number, std::string* code = nullptr) {
    auto reply = Post("/v1/sendVerificationCode", {{"phoneNumber", number}});
    EXPECT_EQ(reply.status, 200) << reply.body.dump();
    if (code) {
      // The outbox is searched by the number without spaces: "+91 98765 43210" becomes
      // "+919876543210". The code is taken from the last six characters of the message.
      std::string normalised;
      for (char c : number) {
        if (c != ' ') normalised.push_back(c);
      }
      auto text = OutboxSmsGateway::LatestMessageTo(service->SmsOutboxFile(), normalised);
      EXPECT_TRUE(text);
      *code = text ? text->substr(text->size() - 6) : "";
      secrets.push_back(*code);
    }
    return reply.body.value("verificationId", "");
  }

  static json PhoneCredential(const std::string& verificationId, const std::string& code) {
    return {{"providerId", "phone"}, {"verificationId", verificationId}, {"code", code}};
  }

  // The social stand-in's token format, signed with `key` (the service's file unless forging).
  std::string FacebookToken(const std::string& uid, const std::string& name, std::int64_t lifetime = 3600,
                            std::string key = "") {
    // A caller that passes its own key gets a token the service should refuse; a negative lifetime
    // gives one that has already expired.
    if (key.empty()) {
      std::string error;
      key = *SignedSocialTokenChecker::LoadOrCreateKey(service->SocialKeyFile(), error);
    }
    const json payload = {{"uid", uid},
                          {"name", name},
                          {"perms", {"public_profile"}},
                          {"iat", clock->NowSeconds()},
                          {"exp", clock->NowSeconds() + lifetime}};
    // The MAC covers the prefix and the encoded payload exactly as sent, so it must be computed
    // over this string and not over the JSON. The finished token is prefix, payload, a dot and the
    // encoded MAC.
    const std::string signedPart =
        std::string(SignedSocialTokenChecker::kTokenPrefix) + Base64UrlEncode(payload.dump());
    std::string mac(crypto_auth_BYTES, '\0');
    crypto_auth(reinterpret_cast<unsigned char*>(mac.data()),
                reinterpret_cast<const unsigned char*>(signedPart.data()), signedPart.size(),
                reinterpret_cast<const unsigned char*>(key.data()));
    const std::string token = signedPart + "." + Base64UrlEncode(mac);
    secrets.push_back(token);
    return token;
  }

  std::filesystem::path dir;
  std::string logFile;
  std::shared_ptr<spdlog::logger> previousLogger;
  // Shared with the service, so Advance moves the time it sees without any waiting.
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  // This and requestDeadlineMs take effect at the next StartService, not on a running service.
  IdentityLimits limits;
  int requestDeadlineMs = 10'000;
  std::unique_ptr<IdentityService> service;
  std::unique_ptr<httplib::Client> client;
  std::vector<std::string> secrets;
};

TEST_F(IdentityServiceTest, GuestSessionRefreshesAndEndsOnSignOut) {
  const auto guest = Guest();
  ASSERT_EQ(guest.status, 200) << guest.body.dump();
  EXPECT_TRUE(guest.body["user"]["isAnonymous"].get<bool>());
  const std::string userId = guest.body["user"]["userId"];
  const auto check = service->Verifier().Verify(guest.body["idToken"].get<std::string>());
  ASSERT_TRUE(check) << check.error;
  EXPECT_EQ(check.UserId(), userId);

  // 7200 s on, the same ID token that passed above fails, while the refresh token still yields a
  // new one for the same user.
  clock->Advance(2 * 3600);  // the ID token has expired; the refresh token has not
  EXPECT_FALSE(service->Verifier().Verify(guest.body["idToken"].get<std::string>()));
  const auto refreshed = Post("/v1/refreshToken", {{"refreshToken", guest.body["refreshToken"]}});
  ASSERT_EQ(refreshed.status, 200) << refreshed.body.dump();
  EXPECT_EQ(service->Verifier().Verify(refreshed.body["idToken"].get<std::string>()).UserId(), userId);

  EXPECT_EQ(Post("/v1/signOut", {{"refreshToken", guest.body["refreshToken"]}}).status, 200);
  // A revoked token and an invented one get the same code, so the answer doesn't tell whether a
  // token once existed.
  const auto revoked = Post("/v1/refreshToken", {{"refreshToken", guest.body["refreshToken"]}});
  EXPECT_EQ(revoked.status, 401);
  EXPECT_EQ(revoked.Code(), "invalid-refresh-token");
  EXPECT_EQ(Post("/v1/refreshToken", {{"refreshToken", "made-up"}}).Code(), "invalid-refresh-token");
}

TEST_F(IdentityServiceTest, StoresOwnerOnlyAndKeepsAccountsAndKeysAcrossRestart) {
  const auto guest = Guest();
  for (const char* name :
       {IdentityStore::kFileName, SigningKeys::kSecretKeyFileName, SignedSocialTokenChecker::kKeyFileName}) {
    struct stat info {};
    ASSERT_EQ(::stat((dir / name).c_str(), &info), 0) << name;
    // 0077 masks the group and other permission bits: 0600 leaves 0, while 0644 would leave 044
    // and fail.
    EXPECT_EQ(info.st_mode & 0077, 0u) << name;
  }
  service->Stop();
  StartService();
  // The refresh needs the stored account and session; verifying the old ID token needs the old
  // signing key. The clock hasn't moved, so expiry plays no part.
  const auto refreshed = Post("/v1/refreshToken", {{"refreshToken", guest.body["refreshToken"]}});
  ASSERT_EQ(refreshed.status, 200);
  EXPECT_TRUE(service->Verifier().Verify(guest.body["idToken"].get<std::string>()))
      << "a restart must keep the signing key";
}

TEST_F(IdentityServiceTest, PhoneSignInWithTheCodeFromTheOutbox) {
  std::string code;
  const auto id = SendCode("+91 98765 43210", &code);
  // The code is random, so the wrong one is picked to differ from it. One wrong try doesn't use up
  // the id, which still works with the right code below.
  const std::string wrong = code == "000000" ? "111111" : "000000";
  const auto refused = Post("/v1/signInWithCredential", {{"credential", PhoneCredential(id, wrong)}});
  EXPECT_EQ(refused.Code(), "invalid-verification-code");

  const auto signedIn = Post("/v1/signInWithCredential", {{"credential", PhoneCredential(id, code)}});
  ASSERT_EQ(signedIn.status, 200) << signedIn.body.dump();
  EXPECT_EQ(signedIn.body["user"]["phoneNumber"], "+919876543210");
  EXPECT_EQ(signedIn.body["user"]["providers"][0]["providerId"], "phone");
  EXPECT_EQ(service->Verifier().Verify(signedIn.body["idToken"].get<std::string>()).claims.providers,
            std::vector<std::string>{"phone"});

  // A second code right after the first is allowed because the spacing between codes starts after
  // the third. The number comes without spaces here and must still lead to the same user.
  const auto secondId = SendCode("+919876543210", &code);
  const auto again = Post("/v1/signInWithCredential", {{"credential", PhoneCredential(secondId, code)}});
  EXPECT_EQ(again.body["user"]["userId"], signedIn.body["user"]["userId"])
      << "the same number is the same user";
}

TEST_F(IdentityServiceTest, PhoneCodeExpiresAfterSixtySeconds) {
  std::string code;
  const auto id = SendCode("+919876543210", &code);
  // Exactly 60 s is already too late; the limit isn't one second further on.
  clock->Advance(60);
  EXPECT_EQ(Post("/v1/signInWithCredential", {{"credential", PhoneCredential(id, code)}}).Code(),
            "code-expired");
  EXPECT_EQ(Post("/v1/signInWithCredential", {{"credential", PhoneCredential("unknown", code)}}).Code(),
            "invalid-verification-id");
}

TEST_F(IdentityServiceTest, PhoneRefusesTheRightCodeAfterFiveWrongOnes) {
  std::string code;
  const auto id = SendCode("+919876543210", &code);
  const std::string wrong = code == "000000" ? "111111" : "000000";
  // Each of the five is answered as a wrong code, and the sixth try is refused whatever it holds.
  // The clock stands still, so the refusal can't be an expiry.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Post("/v1/signInWithCredential", {{"credential", PhoneCredential(id, wrong)}}).Code(),
              "invalid-verification-code");
  }
  EXPECT_EQ(Post("/v1/signInWithCredential", {{"credential", PhoneCredential(id, code)}}).Code(),
            "too-many-attempts")
      << "the right code after five wrong ones must not work";
}

TEST_F(IdentityServiceTest, CodesAskedForFromElsewhereOnlySlowTheOwnerDown) {
  const std::string owner = "+919876543210";
  auto attacker = From("127.0.0.2");
  auto ask = [&](httplib::Client& from, const std::string& number) {
    return PostFrom(from, "/v1/sendVerificationCode", {{"phoneNumber", number}});
  };
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(ask(*attacker, owner).status, 200) << "a number's first codes go out at once";
  // Three codes went out at 0 s, so the fourth request must wait 30 s. Being refused, it doesn't
  // count: the two sent at 30 s and 60 s bring the number to five.
  const auto spaced = ask(*attacker, owner);
  EXPECT_EQ(spaced.Code(), "too-many-requests");
  EXPECT_EQ(spaced.body["error"]["message"],
            "A code was sent to this number moments ago; ask again in 30 seconds.");
  for (int i = 0; i < 2; ++i) {
    clock->Advance(30);
    EXPECT_EQ(ask(*attacker, owner).status, 200);
  }
  // At 90 s the 30 s spacing is satisfied again, so this refusal comes from the hourly count, as
  // its message shows. The next request, for the same number at the same moment but from another
  // address, succeeds because that count is kept per source.
  clock->Advance(30);
  EXPECT_EQ(ask(*attacker, owner).body["error"]["message"],
            "Too many codes were sent to this number; try again later.")
      << "five codes to one number from one source in an hour";
  EXPECT_EQ(ask(*client, owner).status, 200) << "the owner, from elsewhere, still gets his code";

  // Five codes to the numbers ending in 20 to 24, added to the five above, make ten for this
  // source. The next number has had no code yet and is refused all the same.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(ask(*attacker, "+91987654322" + std::to_string(i)).status, 200);
  EXPECT_EQ(ask(*attacker, "+919876543219").body["error"]["message"],
            "Too many codes were asked for from this address; try again later.")
      << "ten codes from one source in an hour";
  // All ten are now more than an hour old and no longer count.
  clock->Advance(3601);
  EXPECT_EQ(ask(*attacker, "+919876543219").status, 200);
}

TEST_F(IdentityServiceTest, RefusesMalformedPhoneNumbers) {
  // In order: empty, no plus sign, a letter, a zero after the plus, too short, and a semicolon.
  // Spaces alone are fine, as the sign-in test shows.
  for (const char* number : {"", "9876543210", "+91 98765 4321A", "+0123456789", "+91", "+91 98765;43210"}) {
    EXPECT_EQ(Post("/v1/sendVerificationCode", {{"phoneNumber", number}}).Code(), "invalid-phone-number")
        << number;
  }
}

TEST_F(IdentityServiceTest, FacebookSignInChecksTheStandInSignature) {
  const json credential = {{"providerId", "facebook.com"},
                           {"accessToken", FacebookToken("fb-asha", "Asha Test")}};
  const auto first = Post("/v1/signInWithCredential", {{"credential", credential}});
  ASSERT_EQ(first.status, 200) << first.body.dump();
  EXPECT_EQ(first.body["user"]["displayName"], "Asha Test");
  // The name differs but the uid is the same, so the user is found by uid.
  const auto second = Post(
      "/v1/signInWithCredential",
      {{"credential", {{"providerId", "facebook.com"}, {"accessToken", FacebookToken("fb-asha", "A")}}}});
  EXPECT_EQ(second.body["user"]["userId"], first.body["user"]["userId"]);

  std::string otherKey(crypto_auth_KEYBYTES, '\0');
  crypto_auth_keygen(reinterpret_cast<unsigned char*>(otherKey.data()));
  std::string tampered = FacebookToken("fb-asha", "Asha Test");
  // Flips one bit a few characters past the first dot, so the MAC and what it covers no longer
  // agree.
  tampered[tampered.find('.') + 5] ^= 1;
  // Signed with another key, expired a second ago, altered, and not in this format at all: the
  // answer is the same for each, so it doesn't reveal which check failed.
  for (const std::string& token :
       {FacebookToken("fb-asha", "Asha Test", 3600, otherKey), FacebookToken("fb-asha", "Asha Test", -1),
        tampered, std::string("EAAB-real-looking")}) {
    const auto refused = Post("/v1/signInWithCredential",
                              {{"credential", {{"providerId", "facebook.com"}, {"accessToken", token}}}});
    EXPECT_EQ(refused.status, 401);
    EXPECT_EQ(refused.Code(), "invalid-credential");
  }
}

TEST_F(IdentityServiceTest, WrongPasswordsSlowTheAccountAndStopTheirSourceNotTheOwner) {
  const std::string password = "correct horse 42";
  secrets.push_back(password);
  ASSERT_EQ(Post("/v1/signUpWithEmail", {{"email", "Dev@Example.com"}, {"password", password}}).status, 200);
  // Addresses are compared without regard to case, so this is the account created just above.
  EXPECT_EQ(Post("/v1/signUpWithEmail", {{"email", "dev@example.com"}, {"password", password}}).Code(),
            "email-already-in-use");
  EXPECT_EQ(Post("/v1/signUpWithEmail", {{"email", "x@example.com"}, {"password", "short"}}).Code(),
            "weak-password");

  auto attacker = From("127.0.0.2");
  const auto signIn = [&](httplib::Client& from, const std::string& email, const std::string& pw) {
    return PostFrom(from, "/v1/signInWithCredential",
                    {{"credential", {{"providerId", "password"}, {"email", email}, {"password", pw}}}});
  };
  EXPECT_EQ(signIn(*client, "dev@example.com", password).status, 200);
  EXPECT_EQ(signIn(*client, "nobody@example.com", password).Code(), "invalid-credential");
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(signIn(*attacker, "dev@example.com", "wrong password").Code(), "invalid-credential");
  // From the fifth wrong one on, every next attempt on the account waits: 1 s, then doubling up to 30 s.
  const auto slowed = signIn(*attacker, "dev@example.com", "wrong password");
  EXPECT_EQ(slowed.Code(), "too-many-attempts");
  EXPECT_EQ(slowed.body["error"]["message"],
            "Too many wrong passwords for this account; try again in 1 second.");
  // The wait belongs to the account, so for this second even the right password from another
  // address is turned away.
  EXPECT_EQ(signIn(*client, "dev@example.com", password).Code(), "too-many-attempts");
  // Each wait is just long enough for one more try, whose failure doubles the next: 1, 2, 4, 8 and
  // 16 s add up to 31 s and bring the source from five failures to ten. Attempts refused during a
  // wait don't add to the count.
  for (const int wait : {1, 2, 4, 8, 16}) {
    clock->Advance(wait);
    EXPECT_EQ(signIn(*attacker, "dev@example.com", "wrong password").Code(), "invalid-credential") << wait;
  }
  // Ten failures: the attacker's address is refused for the rest of its 15 minutes, even with the right
  // password.
  clock->Advance(30);
  // The 30 s cap on the account's wait has passed, so it is the address that is refused here. It
  // is 61 s since the first failure; of the 900 s in 15 minutes 839 remain, given as 14 minutes.
  const auto stopped = signIn(*attacker, "dev@example.com", password);
  EXPECT_EQ(stopped.Code(), "too-many-attempts");
  EXPECT_EQ(stopped.body["error"]["message"],
            "Too many failed sign-ins from this address; try again in 14 minutes.");
  EXPECT_EQ(signIn(*client, "DEV@example.com", password).status, 200) << "the owner signs in from elsewhere";
  // The successful sign-in above cleared the account's failures: all five typos are answered as
  // plain wrong passwords, and the wait after them is back to 1 s.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(signIn(*client, "dev@example.com", "typo").Code(), "invalid-credential");
  clock->Advance(1);
  EXPECT_EQ(signIn(*client, "dev@example.com", password).status, 200) << "his own typos cost him a second";
}

TEST_F(IdentityServiceTest, NewAccountsAreLimitedPerSource) {
  for (int i = 0; i < 10; ++i)
    ASSERT_EQ(Guest().status, 200) << i;
  const auto refused = Guest();
  EXPECT_EQ(refused.status, 429);
  EXPECT_EQ(refused.Code(), "too-many-requests");
  // Guest and e-mail sign-ups draw on the same count, so the ten guests use up the e-mail sign-up
  // too.
  EXPECT_EQ(Post("/v1/signUpWithEmail", {{"email", "new@example.com"}, {"password", "long enough"}}).Code(),
            "too-many-requests");
  auto other = From("127.0.0.2");
  EXPECT_EQ(PostFrom(*other, "/v1/signInAnonymously").status, 200) << "another source is not affected";
  clock->Advance(3600);
  EXPECT_EQ(Guest().status, 200);
}

TEST_F(IdentityServiceTest, LinkingACredentialOfAnotherAccountFailsClearly) {
  const auto owner = Guest();
  std::string code;
  auto id = SendCode("+919876543210", &code);
  const auto linked =
      Post("/v1/linkWithCredential", {{"credential", PhoneCredential(id, code)}}, owner.body["idToken"]);
  ASSERT_EQ(linked.status, 200) << linked.body.dump();
  // Linking turns the guest into a full account under the same user id.
  EXPECT_FALSE(linked.body["user"]["isAnonymous"].get<bool>());
  EXPECT_EQ(linked.body["user"]["userId"], owner.body["user"]["userId"]);

  const auto other = Guest();
  id = SendCode("+919876543210", &code);
  const auto conflict =
      Post("/v1/linkWithCredential", {{"credential", PhoneCredential(id, code)}}, other.body["idToken"]);
  EXPECT_EQ(conflict.status, 409);
  EXPECT_EQ(conflict.Code(), "credential-already-in-use");
  EXPECT_EQ(conflict.body["error"]["message"],
            "This credential is already associated with a different user account.");

  // The merge signs in with the same credential to reach the other account.
  const auto merged = Post("/v1/signInWithCredential", {{"credential", PhoneCredential(id, code)}});
  EXPECT_EQ(merged.body["user"]["userId"], owner.body["user"]["userId"]);
}

TEST_F(IdentityServiceTest, LinksAndUnlinksProviders) {
  const auto user = Guest();
  const std::string token = user.body["idToken"];
  const auto facebook = [&](const std::string& uid) {
    return json{
        {"credential", {{"providerId", "facebook.com"}, {"accessToken", FacebookToken(uid, "Ravi")}}}};
  };
  const auto linked = Post("/v1/linkWithCredential", facebook("fb-ravi"), token);
  ASSERT_EQ(linked.status, 200) << linked.body.dump();
  EXPECT_EQ(linked.body["user"]["displayName"], "Ravi") << "a guest takes the name of its first provider";
  EXPECT_EQ(Post("/v1/linkWithCredential", facebook("fb-ravi"), token).status, 200)
      << "linking twice is harmless";
  // An account holds one Facebook identity at a time: repeating the same uid is accepted, another
  // is refused until the first is unlinked, as the last line of the test shows.
  EXPECT_EQ(Post("/v1/linkWithCredential", facebook("fb-other"), token).Code(), "provider-already-linked");

  const auto unlinked = Post("/v1/unlink", {{"providerId", "facebook.com"}}, token);
  ASSERT_EQ(unlinked.status, 200);
  EXPECT_TRUE(unlinked.body["user"]["providers"].empty());
  // The answer to an unlink carries a new ID token, whose provider claims must already be without
  // the removed one.
  EXPECT_TRUE(
      service->Verifier().Verify(unlinked.body["idToken"].get<std::string>()).claims.providers.empty());
  EXPECT_EQ(Post("/v1/unlink", {{"providerId", "facebook.com"}}, token).Code(), "no-such-provider");
  EXPECT_EQ(Post("/v1/linkWithCredential", facebook("fb-other"), token).status, 200);
}

TEST_F(IdentityServiceTest, DeletedUserLosesItsSessions) {
  const auto user = Guest();
  const std::string userId = user.body["user"]["userId"];
  ASSERT_TRUE(service->DeleteUser(userId));
  EXPECT_FALSE(service->DeleteUser(userId));
  // The error is about the user, not the token: the ID token itself is still signed and unexpired,
  // so the account has to be looked up.
  EXPECT_EQ(Post("/v1/lookup", json::object(), user.body["idToken"]).Code(), "user-not-found");
  EXPECT_EQ(Post("/v1/refreshToken", {{"refreshToken", user.body["refreshToken"]}}).Code(),
            "invalid-refresh-token");

  const auto self = Guest();
  EXPECT_EQ(Post("/v1/deleteAccount", json::object(), self.body["idToken"]).status, 200);
  EXPECT_EQ(Post("/v1/lookup", json::object(), self.body["idToken"]).Code(), "user-not-found");
}

TEST_F(IdentityServiceTest, AnswersBadRequestsWithClearErrors) {
  EXPECT_EQ(PostRaw("/v1/signInAnonymously", "{not json").Code(), "invalid-request");
  EXPECT_EQ(PostRaw("/v1/signInAnonymously", "[1,2]").Code(), "invalid-request");
  EXPECT_EQ(Post("/v1/nothingHere").status, 404);
  EXPECT_EQ(Post("/v1/lookup").Code(), "invalid-token");
  // An unsigned token with a far-off expiry and an empty signature part. It must be refused even
  // though its header asks for no check.
  const std::string none = Base64UrlEncode(R"({"alg":"none"})") + "." +
                           Base64UrlEncode(R"({"sub":"x","exp":9999999999,"iat":0})") + ".";
  EXPECT_EQ(Post("/v1/lookup", json::object(), none).Code(), "invalid-token");
  EXPECT_EQ(Post("/v1/signInWithCredential", {{"credential", {{"providerId", "github.com"}}}}).Code(),
            "invalid-request");
  // The code is a JSON number where a string is expected; this has to end as a bad request, not as
  // a failure inside the service.
  EXPECT_EQ(
      Post("/v1/signInWithCredential", {{"credential", {{"providerId", "phone"}, {"code", 123456}}}}).Code(),
      "invalid-request");
  // One byte over the limit, so the size is refused before the content matters.
  EXPECT_EQ(PostRaw("/v1/signInAnonymously", std::string(IdentityApi::kMaxBodyBytes + 1, ' ')).status, 413);
  EXPECT_EQ(Guest().status, 200) << "the service still works";
}

TEST_F(IdentityServiceTest, ParallelClientsEachGetTheirOwnAccount) {
  // The 8 × 5 = 40 sign-ups would run into the limit of ten per source. The service reads its
  // limits at the start, hence the restart.
  limits.maxSignUpsPerSourcePerHour = 100;  // all of them come from one address
  service->Stop();
  StartService();
  constexpr int kThreads = 8;
  constexpr int kEach = 5;
  std::vector<std::vector<std::string>> ids(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // Threads use their own client and not the fixture's Post, which would add to the unguarded
    // `secrets` from several threads. Each writes to its own entry of `ids`, sized beforehand, so
    // no lock is needed.
    threads.emplace_back([&, t] {
      httplib::Client own("127.0.0.1", service->Port());
      for (int i = 0; i < kEach; ++i) {
        const auto result = own.Post("/v1/signInAnonymously", "{}", "application/json");
        // A failed request is skipped here and shows up at the end as fewer than 40 distinct ids,
        // as would an id given out twice.
        if (!result || result->status != 200) continue;
        const auto body = json::parse(result->body, nullptr, false);
        const auto refreshed = own.Post(
            "/v1/refreshToken", json{{"refreshToken", body["refreshToken"]}}.dump(), "application/json");
        if (refreshed && refreshed->status == 200) ids[t].push_back(body["user"]["userId"]);
      }
    });
  }
  for (auto& thread : threads)
    thread.join();
  std::set<std::string> distinct;
  for (const auto& list : ids)
    distinct.insert(list.begin(), list.end());
  EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kThreads * kEach));
}

TEST_F(IdentityServiceTest, SlowClientsDoNotHoldUpOthersSignIns) {
  // Each sends the first byte of a request and then nothing: a per-read time-out on a handful of
  // workers would serve them one batch after another before anyone else.
  std::vector<SlowClient> slow;
  // The connections stay open until `slow` goes out of scope at the end of the test, so the
  // sign-in below runs beside all of them.
  for (int i = 0; i < 100; ++i) {
    slow.emplace_back(service->Port());
    ASSERT_TRUE(slow.back().connected && slow.back().Send("P")) << i;
  }
  client->set_connection_timeout(10);
  client->set_read_timeout(10);  // a generous bound: a normal sign-in takes milliseconds
  const auto guest = Guest();
  EXPECT_EQ(guest.status, 200) << "a sign-in beside 100 slow clients";
}

TEST_F(IdentityServiceTest, ARequestMustArriveWholeWithinItsDeadline) {
  requestDeadlineMs = 1000;
  service->Stop();
  StartService();
  SlowClient trickle(service->Port());
  // The last header has no line end, so the request stays unfinished however many bytes follow.
  ASSERT_TRUE(trickle.Send("POST /v1/signInAnonymously HTTP/1.1\r\nHost: x\r\nX-Slow: "));
  // A byte every 100 ms would keep a per-read time-out waiting for ever; the deadline ends it.
  bool closed = false;
  for (int i = 0; i < 200 && !closed; ++i) {
    // Waits up to 100 ms for the close, then sends one more byte; a failed send also counts as
    // closed. 200 rounds of 100 ms bound the loop to about 20 s against a deadline of 1 s, which
    // runs in real time as the manual clock isn't moved.
    closed = trickle.ClosedWithin(std::chrono::milliseconds(100)) || !trickle.Send("a");
  }
  EXPECT_TRUE(closed) << "the connection was still open after 20 s of trickling";
  EXPECT_EQ(Guest().status, 200);
}

TEST(IdentityListenAddressTest, AcceptsLoopbackOnly) {
  const struct {
    const char* text;
    bool ok;
    const char* host;
    int port;
  } cases[] = {
      {"127.0.0.1:9934", true, "127.0.0.1", 9934},
      {"localhost:0", true, "localhost", 0},
      {"[::1]:9934", true, "::1", 9934},
      {"127.4.5.6:80", true, "127.4.5.6", 80},
      {"0.0.0.0:9934", false, "", 0},
      {"192.168.1.2:9934", false, "", 0},
      {"127.0.0.1", false, "", 0},
      {"127.0.0.1:70000", false, "", 0},
      {"127.0.0.1:12ab", false, "", 0},
      {"[::1:9934", false, "", 0},
  };
  // An accepted address comes back split, with the brackets of "[::1]" removed, and port 0 is
  // allowed. A refused one must explain itself in `error`: not loopback, no port, a port above
  // 65535, trailing letters or an unclosed bracket.
  for (const auto& c : cases) {
    std::string host;
    int port = -1;
    std::string error;
    EXPECT_EQ(IdentityService::ParseListenAddress(c.text, host, port, error), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(host, c.host);
      EXPECT_EQ(port, c.port);
    } else {
      EXPECT_FALSE(error.empty()) << c.text;
    }
  }
}

}  // namespace
}  // namespace server::identity
