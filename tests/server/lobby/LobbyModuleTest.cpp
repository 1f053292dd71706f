/*
 * Starts the whole lobby module as a server would, from a data folder and a configuration file,
 * and looks at what it leaves in the store and sends to a client. Each test has its own temporary
 * folder, which holds both the store file and the JSON files the test writes. The server must
 * exist before LobbyModule::Start, which works on its zone. One test also runs the picture server
 * and follows a profile's picture address back to it.
 */
#include "server/lobby/LobbyModule.h"

#include <gtest/gtest.h>

#include <httplib.h>

#include <fstream>

#include "server/LedgerCheck.h"
#include "server/avatar/AvatarServer.h"
#include "server/net/DevLoginCheck.h"
#include "server/net/Server.h"
#include "tests/platform/netlib/LoopbackFixture.h"
#include "tests/server/store/StoreFixture.h"

namespace server::lobby {
namespace {

class LobbyModuleTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = store::test::MakeTempFolder("tp-module"); }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  std::unique_ptr<net::Server> NewServer() {
    net::ServerConfig config;
    // Port 0 lets the system pick a free port, so tests do not clash; clients ask the server for
    // the real one.
    config.port = 0;
    return std::make_unique<net::Server>(config, std::make_shared<net::DevLoginCheck>());
  }
  std::filesystem::path folder_;
};

TEST_F(LobbyModuleTest, StartsFromTheDataDirectoryAndReturnsStakesOfTheLastRun) {
  {
    std::string error;
    store::StoreOptions options;
    auto store = store::Store::Open(folder_ / store::kStoreFileName, options, error);
    ASSERT_TRUE(store) << error;
    // The inner block closes this store before the module opens the same file, and the stake is
    // still at table t1 then.
    const auto a = store->EnsureAccount("asha");
    ASSERT_TRUE(store->BuyIn(a->id, "t1", 400).ok);  // the server died with asha at a table
  }
  std::ofstream(folder_ / "lobby.json") << R"({"newAccountGrant": 777, "tipAmount": 5})";
  auto server = NewServer();
  std::string error;
  auto module = LobbyModule::Start(server->GetZone(), {folder_, folder_ / "lobby.json", {}}, error);
  ASSERT_TRUE(module) << error;
  EXPECT_EQ(module->config.tipAmount, 5);
  // The 400 staked at t1 is back in the balance, which makes 10000 again. The configured grant of
  // 777 goes to accounts created from now on, such as bina, and does not change asha's.
  EXPECT_EQ(module->store->FindAccount("asha")->balance, 10000);
  EXPECT_EQ(module->store->EnsureAccount("bina")->balance, 777);
  std::ostringstream out, err;
  EXPECT_EQ(LedgerCheck::Run(folder_ / store::kStoreFileName, out, err), 0) << out.str() << err.str();
}

TEST_F(LobbyModuleTest, ABadConfigurationStopsTheStartWithItsReason) {
  std::ofstream(folder_ / "lobby.json") << R"({"videosPerDay": -1})";
  auto server = NewServer();
  std::string error;
  EXPECT_FALSE(LobbyModule::Start(server->GetZone(), {folder_, folder_ / "lobby.json", {}}, error));
  EXPECT_NE(error.find("videosPerDay"), std::string::npos) << error;
  // The error string still holds the first reason, so this call must overwrite it for the next
  // check to pass.
  EXPECT_FALSE(LobbyModule::Start(server->GetZone(), {folder_, folder_ / "missing.json", {}}, error));
  EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

// A guest's profile carries the picture server's address unless the configuration names its own, and the
// picture server answers it with a picture.
TEST_F(LobbyModuleTest, AProfilePictureComesFromThePictureServerUnlessTheConfigurationNamesOne) {
  using netlib::ServerEventType;
  std::string error;
  auto pictures = avatar::AvatarServer::Start("127.0.0.1", 0, error);
  ASSERT_TRUE(pictures) << error;
  const std::string base = "http://127.0.0.1:" + std::to_string(pictures->Port()) + "/avatars";
  std::ofstream(folder_ / "own.json") << R"({"avatarUrl": "http://pictures.example/{id}.jpg"})";
  struct Case {
    std::filesystem::path configFile;
    std::string expectedPrefix;
    bool served;
  };
  // An empty configFile means no configuration, so the address passed to Start applies. Both
  // rounds use the same folder, so the second one opens the store that the first one left.
  for (const Case& c :
       {Case{{}, base + "/", true}, Case{folder_ / "own.json", "http://pictures.example/", false}}) {
    SCOPED_TRACE(c.configFile.string());
    auto server = NewServer();
    LobbyHooks hooks;
    hooks.verifyToken = [](std::string_view token) -> std::optional<std::string> {
      if (token.rfind("dev:", 0) != 0) return std::nullopt;
      return std::string(token.substr(4));
    };
    auto module =
        LobbyModule::Start(server->GetZone(), {folder_, c.configFile, hooks, base + "/{id}.png"}, error);
    ASSERT_TRUE(module) << error;
    server->Start();

    netlib::test::RecordingClient guest;
    ASSERT_TRUE(netlib::test::EnterLobby(guest, server->Port(), "guest"));
    auto ask = protocol::ParamObject::Create();
    ask->PutUtfString("token", "dev:guest");
    ASSERT_TRUE(guest->SendExtensionRequest("control.fetch_profile", ask, guest->GetRoomByName("The Lobby")));
    std::shared_ptr<protocol::ParamObject> profile;
    // The events are scanned again on each pump until the reply shows up; if it does not come,
    // profile stays null and the assertion below ends the test.
    netlib::test::PumpUntil({guest.get()}, [&] {
      for (const auto& e : guest.events) {
        if (e.type == ServerEventType::kExtensionResponse && e.cmd == "fetch_profile") profile = e.params;
      }
      return profile != nullptr;
    });
    ASSERT_TRUE(profile);
    const std::string url = profile->GetUtfString("imageUrl");
    const std::string id = std::to_string(module->store->FindAccount("guest")->id);
    EXPECT_EQ(url, c.expectedPrefix + id + (c.served ? ".png" : ".jpg"));
    if (c.served) {
      httplib::Client http("127.0.0.1", pictures->Port());
      auto picture = http.Get(url.substr(base.size() - std::string("/avatars").size()));
      ASSERT_TRUE(picture);
      EXPECT_EQ(picture->status, 200);
      // These eight bytes are the fixed signature at the start of a PNG file.
      EXPECT_EQ(picture->body.substr(0, 8), std::string("\x89PNG\r\n\x1a\n"));
    }
    // The client leaves before the server stops. The locals are then destroyed in reverse order,
    // so the module goes while the server whose zone it uses still exists.
    guest->Disconnect();
    server->Stop();
  }
  pictures->Stop();
}

}  // namespace
}  // namespace server::lobby
