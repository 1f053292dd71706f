// Not a check: with TP_LOBBY_SCREENSHOTS=<folder> it writes the lobby's screens with real data (two
// players, transfers between them, a ranking) for review; without it, it is skipped.
#include <gtest/gtest.h>

#include <cstdlib>

#include "client/lobby/GameScrollView.h"
#include "protocol/ParamObject.h"
#include "server/avatar/AvatarServer.h"
#include "tests/client/lobby/LobbyFixture.h"

namespace lobbytest {
namespace {

// Walks the lobby through its dialogs in one fixed order and saves a picture at each stop. Real
// answers come from the server, while Inject puts prepared ones straight into the network context
// where the lobby picks them up. Configure runs inside LobbyFixture::SetUp, so the avatar address
// is in the config before the lobby service is installed with it. Each dialog is closed before the
// next control is tapped, because Tap fails when something else covers its target.
class LobbyScreenshots : public LobbyFixture {
 protected:
  void SetUp() override {
    const char* dir = std::getenv("TP_LOBBY_SCREENSHOTS");
    if (dir == nullptr || *dir == '\0') GTEST_SKIP() << "set TP_LOBBY_SCREENSHOTS to a folder to write them";
    out = dir;
    LobbyFixture::SetUp();
  }
  void Configure(server::lobby::LobbyConfig& c) override {
    std::string error;
    // Port 0 lets the system choose a free port, and Port() then tells which. If the start fails,
    // the config keeps its default avatar address and the run goes on.
    avatars = server::avatar::AvatarServer::Start("127.0.0.1", 0, error);
    if (avatars) c.avatarUrl = "http://127.0.0.1:" + std::to_string(avatars->Port()) + "/avatars/{id}.png";
  }
  void TearDown() override {
    // gtest calls TearDown even after a skipped SetUp. An empty out marks that case, in which the
    // base would call Stop on a server that was never created.
    if (!out.empty()) LobbyFixture::TearDown();
  }
  void Shot(const std::string& name) {
    Frames(40);  // tweens, pages and carousel settle
    eng->RenderFrame();
    std::string error;
    EXPECT_TRUE(eng->SaveScreenshot(out + "/" + name, &error)) << error;
  }
  void Inject(const std::string& answer, const std::string& value) {
    auto payload = protocol::ParamObject::Create();
    payload->PutUtfString("value", value);
    contexts->network.CreateEntity()->AddObjectVar(answer, payload);
    Frames(2);
  }
  // Ask adds the player's token and waits for the answer, which is dropped here: a refused
  // transfer would only show later, as a missing row in the requests list.
  void Transfer(Player& from, const std::string& to, std::int32_t amount) {
    auto params = protocol::ParamObject::Create();
    params->PutUtfString("to_username", to);
    params->PutInt("points", amount);
    params->PutInt("my_pin", 2468);
    Ask(from, "points_transfer_request", params, "points_transfer_response");
  }
  std::string out;
  std::unique_ptr<server::avatar::AvatarServer> avatars;
};

TEST_F(LobbyScreenshots, Write) {
  ASSERT_TRUE(Until([&] { return Shown("Canvas/DailyBonus/Panel"); }));
  // The panel is already open from the wait above, so these figures replace the server's. They
  // agree with each other: day 3 is the third entry, 2000.
  Inject("fetch_daily_bonus",
         R"({"bonus": 2000, "currentDay": 3, "dayWiseBonus": [1000, 1500, 2000, 2500, 3000, 4000, 5000]})");
  Shot("lobby-daily-bonus.png");
  Tap("Canvas/DailyBonus/Panel/btnClose");
  // Inject makes object variables only, so this number goes in directly.
  contexts->network.CreateEntity()->AddLongVar("chips_diff", 2500);
  Shot("lobby.png");

  Tap("Canvas/GameScrollView/Cell0");
  Settle();  // the server's own answer first; the ranking below stands in for a week of play
  // Without an avatar server, port 1 merely keeps the address well formed.
  const std::string base = "http://127.0.0.1:" + std::to_string(avatars ? avatars->Port() : 1) + "/avatars/";
  // The figures must match across the answer: yourRank 3 and 10000 repeat the row marked "me", and
  // Ravi's 2000 at rank 4 fits the "4th - 10th" rule. Only the first row has a picture address, so
  // both kinds of row are drawn.
  Inject("contests_info", R"({"yourRank": 3, "yourRewards": 10000, "message": "Ends in 6 days", "ranks": [
      {"playerId": 7, "playerName": "Kiran", "rank": 1, "reward": 50000, "profileUrl": ")" +
                              base + R"(7.png"},
      {"playerId": 9, "playerName": "Priya", "rank": 2, "reward": 25000},
      {"playerId": 1, "playerName": "Asha", "rank": 3, "reward": 10000, "me": true},
      {"playerId": 4, "playerName": "Ravi", "rank": 4, "reward": 2000}],
    "rules": [{"rankName": "1st", "price": 50000}, {"rankName": "2nd", "price": 25000},
              {"rankName": "3rd", "price": 10000}, {"rankName": "4th - 10th", "price": 2000}]})");
  Shot("lobby-contest-ranking.png");
  Tap("Canvas/ContestInfo/Panel/btnRules");
  Shot("lobby-contest-rules.png");
  Tap("Canvas/ContestInfo/Panel/btnClose");

  auto bina = Enter("bina");
  Tap("Canvas/Actions/btnSendPoints");
  Type("Canvas/SendPoints/Panel/InputUserId", "bina");
  Type("Canvas/SendPoints/Panel/InputPin", "1234");
  Type("Canvas/SendPoints/Panel/InputPoints", "500");
  Shot("lobby-transfer-form.png");
  Tap("Canvas/SendPoints/Panel/ButtonSend");
  ASSERT_TRUE(Until([&] { return !Shown("Canvas/SendPoints/Panel"); }));
  Transfer(*bina, "asha", 300);
  Transfer(*bina, "asha", 1250);
  Frames(200);  // the success toast fades
  Tap("Canvas/Actions/btnRequests");
  // Three transfers were made, one by asha and two by bina, so Row2 is the last to wait for.
  ASSERT_TRUE(
      Until([&] { return Find("Canvas/PendingRequests/Panel/List/Viewport/Container/Row2") != nullptr; }));
  Shot("lobby-pending-list.png");
  Tap("Canvas/PendingRequests/Panel/btnClose");

  Inject("check_my_contest", R"({"dialogTitle": "Weekly Championship", "dialogDescription":
      "You finished 3rd in the Weekly Championship and won 10,000 chips"})");
  Shot("lobby-won-contest.png");
  Tap("Canvas/WonContestDialog/Panel/btnClose");

  Tap("Canvas/TopBar/btnSettings");
  Shot("lobby-settings-en.png");
  // The language is switched with the dialog open and stays for the shots that follow, until
  // btnLanguage1 changes it again.
  Tap("Canvas/SettingDialog/Panel/btnLanguage2");
  Shot("lobby-settings-hi.png");
  Tap("Canvas/SettingDialog/Panel/btnClose");
  Shot("lobby-hi.png");
  Tap("Canvas/TopBar/btnSettings");
  Tap("Canvas/SettingDialog/Panel/btnLanguage1");
  Shot("lobby-settings-gu.png");
  Tap("Canvas/SettingDialog/Panel/btnClose");
  Shot("lobby-gu.png");
}

}  // namespace
}  // namespace lobbytest
