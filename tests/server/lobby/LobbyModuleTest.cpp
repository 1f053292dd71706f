#include "server/lobby/LobbyModule.h"

#include <gtest/gtest.h>

#include <fstream>

#include "server/LedgerCheck.h"
#include "server/net/DevLoginCheck.h"
#include "server/net/Server.h"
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
    const auto a = store->EnsureAccount("asha");
    ASSERT_TRUE(store->BuyIn(a->id, "t1", 400).ok);  // the server died with asha at a table
  }
  std::ofstream(folder_ / "lobby.json") << R"({"newAccountGrant": 777, "tipAmount": 5})";
  auto server = NewServer();
  std::string error;
  auto module = LobbyModule::Start(server->GetZone(), {folder_, folder_ / "lobby.json", {}}, error);
  ASSERT_TRUE(module) << error;
  EXPECT_EQ(module->config.tipAmount, 5);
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
  EXPECT_FALSE(LobbyModule::Start(server->GetZone(), {folder_, folder_ / "missing.json", {}}, error));
  EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

}  // namespace
}  // namespace server::lobby
