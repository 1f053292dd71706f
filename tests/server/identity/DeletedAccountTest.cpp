// A deleted account's ID token, still signed and unexpired, against the game server and the identity
// service composed as the server's main composes them, over loopback.

#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "server/identity/IdentityService.h"
#include "server/identity/TokenLoginCheck.h"
#include "server/lobby/LobbyService.h"
#include "server/net/Room.h"
#include "server/net/Server.h"
#include "server/store/Store.h"
#include "tests/platform/netlib/LoopbackFixture.h"
#include "tests/server/store/StoreFixture.h"

namespace server::identity {
namespace {

using netlib::ServerEventType;
using netlib::test::RecordingClient;
using nlohmann::json;

// The store is opened once per test, while Start and Stop build and take down the identity
// service, the zone server and the lobby around it. All of it lives under one folder, so a Stop
// followed by a Start finds the accounts and keys the first run wrote.
class DeletedAccountTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = store::test::MakeTempFolder("tp-deleted");
    store::StoreOptions options;
    options.fastPinHashing = true;
    options.fullSync = false;
    std::string error;
    store = store::Store::Open(dir / "teenpatti.sqlite3", options, error);
    // A fatal failure here ends SetUp before Start, and gtest still runs TearDown, which is why
    // Stop checks `server` before using it.
    ASSERT_TRUE(store) << error;
    Start();
  }
  void TearDown() override {
    // The lobby was given a reference to the store, so everything that may use it has to be gone
    // before the store closes, and the store before its folder is removed.
    Stop();
    store.reset();
    std::filesystem::remove_all(dir);
  }

  // The identity service, the zone with its token login check and the lobby with its command check.
  void Start() {
    IdentitySettings settings;
    settings.dataDirectory = dir / "identity";
    settings.minimalPasswordCost = true;
    identity = std::make_unique<IdentityService>(settings);
    std::string error;
    ASSERT_TRUE(identity->Start(error)) << error;
    net::ServerConfig config;
    // Port 0 lets the system pick a free port; LogIn asks the server for the one it got.
    config.port = 0;
    server = std::make_unique<net::Server>(config, std::make_shared<TokenLoginCheck>(identity->Verifier()));
    lobby::LobbyHooks hooks;
    // The token is checked in two places: TokenLoginCheck at the zone login and this hook for a
    // lobby command. Both take their verifier from the same identity service, so one deletion has
    // to show in both.
    hooks.verifyToken = [verifier =
                             identity->Verifier()](std::string_view token) -> std::optional<std::string> {
      auto checked = verifier.Verify(token);
      if (!checked) return std::nullopt;
      return checked.UserId();
    };
    service = lobby::InstallLobby(server->GetZone(), *server->GetZone().FindRoom("The Lobby"), *store,
                                  lobby::LobbyConfig::Defaults(store::test::kTestStart), hooks);
    server->Start();
  }
  void Stop() {
    if (server) server->Stop();
    service.reset();
    server.reset();
    identity.reset();
  }

  // No answer gives a null value and a body that isn't JSON a discarded one, neither of which is
  // an object.
  json Post(const std::string& path, const std::string& idToken = "") {
    httplib::Client http("127.0.0.1", identity->Port());
    httplib::Headers headers;
    if (!idToken.empty()) headers.emplace("Authorization", "Bearer " + idToken);
    auto result = http.Post(path.c_str(), headers, "{}", "application/json");
    return result ? json::parse(result->body, nullptr, false) : json();
  }

  // Connects and logs in with the token; true when the zone accepted it.
  bool LogIn(RecordingClient& c, const std::string& token) {
    netlib::ConfigData config;
    config.host = "127.0.0.1";
    config.port = server->Port();
    config.zone = "TeenPatti";
    c->Connect(config);
    if (!c.WaitFor(ServerEventType::kConnection)) return false;
    auto params = protocol::ParamObject::Create();
    params->PutUtfString("token", token);
    c->Login("", "", "TeenPatti", params);
    // Waiting for either outcome lets a refused login return without running into the time-out.
    // Events add up in the client, so each call needs a fresh one for the count of 1 to be right.
    netlib::test::PumpUntil({c.get()}, [&] {
      return c.Count(ServerEventType::kLogin) + c.Count(ServerEventType::kLoginError) > 0;
    });
    return c.Count(ServerEventType::kLogin) == 1;
  }

  // A transfer request, whose answer says whether the command's token was accepted.
  std::string Transfer(RecordingClient& c, const std::string& token) {
    auto params = protocol::ParamObject::Create();
    params->PutUtfString("token", token);
    params->PutUtfString("to_username", "nobody");
    params->PutInt("points", 1);
    params->PutInt("my_pin", 1234);
    // Without this a second call would find the answer to the first still recorded and return its
    // message at once.
    c.events.clear();
    c->SendExtensionRequest("control.points_transfer_request", params, c->GetRoomByName("The Lobby"));
    std::string message;
    netlib::test::PumpUntil({c.get()}, [&] {
      for (const auto& e : c.Of(ServerEventType::kExtensionResponse)) {
        if (e.cmd == "points_transfer_response") message = e.params->GetUtfString("message");
      }
      return !message.empty();
    });
    // Empty when no answer with a message came in time. The recipient doesn't exist, so an
    // accepted token yields "No player has the id nobody." and no points move.
    return message;
  }

  std::filesystem::path dir;
  std::unique_ptr<store::Store> store;
  std::unique_ptr<IdentityService> identity;
  std::unique_ptr<net::Server> server;
  std::shared_ptr<lobby::LobbyService> service;
};

TEST_F(DeletedAccountTest, TheTokenOfADeletedAccountIsRefusedAtOnceAndAfterARestart) {
  const auto guest = Post("/v1/signInAnonymously");
  const std::string token = guest.value("idToken", "");
  ASSERT_FALSE(token.empty()) << guest.dump();
  RecordingClient player;
  ASSERT_TRUE(LogIn(player, token));
  ASSERT_TRUE(player->JoinRoom("The Lobby"));
  ASSERT_TRUE(player.WaitFor(ServerEventType::kRoomJoin));
  EXPECT_EQ(Transfer(player, token), "No player has the id nobody.") << "the command's token is accepted";

  ASSERT_TRUE(Post("/v1/deleteAccount", token).is_object());
  EXPECT_EQ(Transfer(player, token), "Your sign-in has expired; sign in again.")
      << "the session's commands are refused at once";
  RecordingClient again;
  EXPECT_FALSE(LogIn(again, token)) << "a new zone login is refused at once";

  // The store and folder stay, but the identity service is built anew, so the refusal below has to
  // come from what it saved, not from memory.
  Stop();
  Start();
  RecordingClient afterRestart;
  EXPECT_FALSE(LogIn(afterRestart, token)) << "the deletion holds across a restart";
  // Without a login that succeeds, the refusal above could also mean that the restarted server
  // accepts nobody.
  RecordingClient other;
  EXPECT_TRUE(LogIn(other, Post("/v1/signInAnonymously").value("idToken", "")))
      << "a live account still logs in";
}

}  // namespace
}  // namespace server::identity
