// Thousands of lobby commands with random keys and types, straight into the service: nothing throws,
// nothing goes negative, and the ledger stays whole.

#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "asio/io_context.hpp"
#include "server/lobby/LobbyService.h"
#include "server/net/DevLoginCheck.h"
#include "server/net/User.h"
#include "server/net/Zone.h"
#include "server/store/Store.h"
#include "tests/server/store/StoreFixture.h"

namespace server::lobby {
namespace {

using LobbyRandomCommandsTest = store::test::StoreFixture;

// Picks one of seven kinds evenly, whatever type the command expects under that key. Two of the
// seven are strings: one from names, which can hit a real user or a known word, and one that is
// mostly nonsense.
protocol::ParamValue RandomValue(std::mt19937& rng, const std::vector<std::string>& names) {
  switch (rng() % 7) {
    case 0:
      return protocol::ParamValue::Bool(rng() % 2);
    case 1:
      // Gives -500 to 1499, so negative amounts and zero turn up as well as plausible ones.
      return protocol::ParamValue::Int(static_cast<std::int32_t>(rng() % 2000) - 500);
    case 2:
      // Shifts the generator's 0 to 4294967295 down by 2147483648, which covers the signed 32-bit
      // range but arrives as a Long.
      return protocol::ParamValue::Long(static_cast<std::int64_t>(rng()) - (std::int64_t{1} << 31));
    case 3:
      return protocol::ParamValue::Double(static_cast<double>(rng() % 100000) / 7.0 - 5000);
    case 4:
      return protocol::ParamValue::UtfString(names[rng() % names.size()]);
    case 5:
      // One letter repeated 0 to 39 times, so empty text is tried too.
      return protocol::ParamValue::UtfString(std::string(rng() % 40, static_cast<char>('a' + rng() % 26)));
    default:
      return protocol::ParamValue::Null();
  }
}

TEST_F(LobbyRandomCommandsTest, RandomPayloadsKeepTheLedgerWhole) {
  asio::io_context io;
  server::net::ServerConfig config;
  // Nothing runs io here: the zone only needs an executor, and commands go straight to Handle on
  // the test's own thread.
  server::net::Zone zone(io.get_executor(), config, std::make_shared<server::net::DevLoginCheck>());
  auto lobbyConfig = LobbyConfig::Defaults(kStart);
  lobbyConfig.commandBurst = 100000;  // thousands of commands in no time, all of them run
  LobbyHooks hooks;
  hooks.verifyToken = [](std::string_view token) -> std::optional<std::string> {
    if (token.rfind("dev:", 0) != 0) return std::nullopt;
    return std::string(token.substr(4));
  };
  auto service = std::make_shared<LobbyService>(zone, *store_, lobbyConfig, hooks);
  const std::vector<std::string> names = {"asha",   "bina",   "chirag", "ASHA", "1",        "2",       "3",
                                          "accept", "reject", "cancel", "news", "dev:asha", "dev:bina"};
  std::vector<std::shared_ptr<server::net::User>> users;
  // The users are asha, bina and chirag with ids 1 to 3. Their session pointers are empty, so the
  // service must cope with users who have no connection.
  for (int i = 0; i < 3; ++i)
    users.push_back(std::make_shared<server::net::User>(i + 1, names[static_cast<std::size_t>(i)],
                                                        std::weak_ptr<server::net::Session>()));
  const std::vector<std::string> keys = {"to_username",   "points",         "my_pin",        "id",
                                         "response_type", "offset-seconds", "is-video-seen", "contest_id",
                                         "displayName",   "preferenceKey",  "identityId",    "identityToken",
                                         "userPause"};
  // A fixed seed lets a failing run be repeated with the same build.
  std::mt19937 rng(20261227);
  for (int i = 0; i < 3000; ++i) {
    server::net::ExtensionRequest r;
    r.user = users[rng() % users.size()];
    r.cmd = LobbyService::Commands()[rng() % LobbyService::Commands().size()];
    r.params = protocol::ParamObject::Create();
    // About one command in ten carries a token that verifyToken refuses; the others prove the
    // sender's own name.
    r.params->PutUtfString("token", rng() % 10 ? "dev:" + r.user->Name() : "junk");
    // Adds none to four random entries. A key may be drawn twice, or not belong to the command at
    // all.
    for (int k = static_cast<int>(rng() % 5); k > 0; --k)
      r.params->Put(keys[rng() % keys.size()], RandomValue(rng, names));
    // Moves the time on by 3 hours at i = 0, 100, 200 and so on: 30 steps, 90 hours in all, so the
    // run spans several days.
    if (i % 100 == 0) now_ += 3 * 3600;
    ASSERT_NO_THROW(service->Handle(r)) << r.cmd << " " << r.params->ToString();
  }
  for (const auto& u : users) {
    // A user whose account was not created has no balance to check and is passed over.
    if (auto a = store_->FindAccount(u->Name())) {
      EXPECT_GE(a->balance, 0);
      EXPECT_GE(a->held, 0);
    }
  }
  const auto report = ExpectLedgerOk();
  // The random walk must have moved chips, not only been refused.
  const auto at = report.find("movements: ");
  // Without this stop, npos + 11 would wrap round to 10 and the number would be read from the
  // wrong place. The 11 is the length of "movements: ".
  ASSERT_NE(at, std::string::npos);
  EXPECT_GT(std::stoi(report.substr(at + 11)), 50) << report;
}

}  // namespace
}  // namespace server::lobby
