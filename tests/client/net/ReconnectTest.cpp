// The client's way back after a broken connection, against the real server over loopback: the banner with
// the seconds left, the return to the same seat with the same cards and chips, a new process of the account
// coming back to its seat, and the login screen once the hold is over. With TP_SCREENSHOT_DIR set, the
// banner and the table after the return are written there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "client/core/Singleton.h"
#include "client/net/CommandType.h"
#include "client/net/ConnectionErrorDialog.h"
#include "client/net/ReconnectBanner.h"
#include "client/net/ReconnectService.h"
#include "client/services/screens/BackKeyRouter.h"
#include "platform/engine/Image.h"
#include "platform/engine/Label.h"
#include "tests/support/TableFixture.h"

namespace {

class ReconnectTest : public testsupport::TableFixture {
 protected:
  ReconnectTest() { game.table.turnSeconds = 400; }  // sixteen seconds: no turn runs out while away
  void TearDown() override {
    TableFixture::TearDown();
    SingletonBase::Quitting = false;  // the engine's end quits the singletons; the next test starts anew
  }
  // Seated, the hand running and the local player's cards seen.
  void SeatedWithCards() {
    SitDown();
    bool asked = false;
    ASSERT_TRUE(FramesUntil([&] {
      TeenPattiEntity* me = Self();
      if (!asked && RoomState() == "Running" && me->isPlayerActive() && !me->isPlayerPack()) {
        asked = true;
        NetworkEntityService::singleton().CreateObjectMessageEntity(CommandType::SeeCards);
      }
      return asked && !me->playerCards().value.empty();
    }));
  }
  bool BannerShown() { return ReconnectBanner::Instance != nullptr && ReconnectBanner::Instance->Shown(); }
  std::string BannerText() {
    const engine::Label* label = ReconnectBanner::Instance->secondsLeft;
    return label ? Plain(label->Text()) : std::string();
  }
  // Back in the table scene, seated, with the banner gone.
  bool BackAtTable() {
    return eng->ActiveSceneName() == scenes::kTeenPatti && !BannerShown() && Self() != nullptr &&
           Self()->hasPlayerView() && !ReconnectService::singleton().Active();
  }
  void WaitUntilHeld() {
    for (int i = 0; i < 5000 && server_->GetZone().HeldCount() == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(server_->GetZone().HeldCount(), 1u);
  }
  void Shot(const std::string& name) {
    const char* folder = std::getenv("TP_SCREENSHOT_DIR");
    if (folder == nullptr || *folder == '\0') return;
    eng->RenderFrame();
    std::string error;
    EXPECT_TRUE(eng->SaveScreenshot(std::string(folder) + "/reconnect-" + name + ".png", &error)) << error;
  }
  struct Seat {
    std::string id, cards;
    std::int64_t chips = 0;
  };
  Seat Mine() {
    TeenPattiEntity* me = Self();
    return {me->playerId().Value, me->playerCards().value, me->playerChips().value};
  }
};

TEST_F(ReconnectTest, ACutMidHandShowsTheBannerAndComesBackToTheSameSeatCardsAndChips) {
  SeatedWithCards();
  SettleFrames(InFrames(2));  // the dealt cards land
  const Seat before = Mine();
  const std::string table = Client().LastJoinedRoom()->Name();
  // A bot packs before the client's deal reaches him: his seat shows no cards under the banner.
  for (TeenPattiEntity* p : Seated())
    if (p->isPlayerPack())
      for (engine::Image* card : PlayerViewHolder::Of(p->playerView().value)->cards)
        EXPECT_FALSE(card->GetObject().ActiveSelf()) << p->playerName().value << " packed";
  Client().Abort();
  ASSERT_TRUE(FramesUntil([&] { return BannerShown(); }));
  EXPECT_NE(BannerText().find("60"), std::string::npos) << BannerText();
  Shot("banner");
  ASSERT_TRUE(FramesUntil([&] { return BackAtTable() && !Self()->playerCards().value.empty(); }));
  const Seat after = Mine();
  EXPECT_EQ(after.id, before.id);
  EXPECT_EQ(after.cards, before.cards);
  EXPECT_EQ(after.chips, before.chips);
  EXPECT_EQ(Client().LastJoinedRoom()->Name(), table);
  // One local player, and the boot panel is not asked for again.
  int selves = 0;
  for (TeenPattiEntity* p : Seated())
    selves += p->isPlayerSelf() ? 1 : 0;
  EXPECT_EQ(selves, 1);
  // Everyone still in the hand holds his three cards, face down where not shown: nothing was dealt again.
  ASSERT_TRUE(FramesUntil([&] {
    for (TeenPattiEntity* p : Seated()) {
      if (!p->isPlayerActive() || p->isPlayerPack()) continue;
      for (engine::Image* card : PlayerViewHolder::Of(p->playerView().value)->cards)
        if (!card->GetObject().ActiveSelf()) return false;
    }
    return true;
  }));
  // His cards are seen: no "See Cards" offered again; and his own seat bears no mark of the hold.
  EXPECT_FALSE(PlayerViewHolder::Of(Self()->playerView().value)->seeCardButton->ActiveSelf());
  EXPECT_FALSE(PlayerViewHolder::Of(Self()->playerView().value)->HoldShown());
  engine::Object* panel = Table().teenPattiRefs().value.bootAmountSelectionPanel;
  EXPECT_TRUE(panel == nullptr || !panel->ActiveSelf());
  EXPECT_EQ(server_->GetZone().HeldCount(), 0u);
  FramesUntil([] { return false; }, 30);
  Shot("returned");
}

TEST_F(ReconnectTest, ACutInTheLobbyComesBackToTheLobby) {
  Client().Abort();
  ASSERT_TRUE(FramesUntil([&] { return BannerShown(); }));
  EXPECT_NE(BannerText().find("Trying"), std::string::npos) << BannerText();
  ASSERT_TRUE(FramesUntil([&] {
    return !ReconnectService::singleton().Active() && eng->ActiveSceneName() == scenes::kDashboard &&
           !BannerShown() && Client().IsConnected();
  }));
  const auto lobby = Client().LastJoinedRoom();
  ASSERT_TRUE(lobby);
  EXPECT_EQ(lobby->Name(), "The Lobby");
}

TEST_F(ReconnectTest, ABlindPlayerBackAtTheTableCanStillSeeHisCards) {
  SitDown();
  ASSERT_TRUE(FramesUntil([&] { return RoomState() == "Running" && Self()->isPlayerActive(); }));
  Client().Abort();
  ASSERT_TRUE(FramesUntil([&] { return BannerShown(); }));
  ASSERT_TRUE(FramesUntil([&] {
    if (!BackAtTable()) return false;
    const engine::Object* button = PlayerViewHolder::Of(Self()->playerView().value)->seeCardButton;
    return button != nullptr && button->ActiveSelf();
  }));
  EXPECT_TRUE(Self()->playerCards().value.empty());
  NetworkEntityService::singleton().CreateObjectMessageEntity(CommandType::SeeCards);
  ASSERT_TRUE(FramesUntil([&] { return !Self()->playerCards().value.empty(); }));
}

TEST_F(ReconnectTest, ANewProcessOfTheAccountWithinTheHoldComesBackToItsSeat) {
  SeatedWithCards();
  const Seat before = Mine();
  // The process is killed: no goodbye reaches the server, and everything of the process goes.
  Client().Abort();
  WaitUntilHeld();
  tokens_->Join();
  eng.reset();
  AppEngine::Set(nullptr);
  Contexts::SetSharedInstance(std::make_unique<Contexts>());
  contexts = &Contexts::sharedInstance();
  eng = testsupport::MakeHeadlessEngine(dir, false);
  AppEngine::Set(eng.get());
  scenes::RegisterScenes(*eng);
  eng->LoadScene(scenes::kLogin);
  Frames(2);
  LoginConnectionService::singleton().Login("dev:" + user);
  ASSERT_TRUE(FramesUntil([&] { return BackAtTable() && !Self()->playerCards().value.empty(); }));
  const Seat after = Mine();
  EXPECT_EQ(after.id, before.id);
  EXPECT_EQ(after.cards, before.cards);
  EXPECT_EQ(after.chips, before.chips);
}

class ShortHoldReconnectTest : public ReconnectTest {
 protected:
  ShortHoldReconnectTest() { reconnectHold = std::chrono::seconds(2); }
};

TEST_F(ShortHoldReconnectTest, WhenTheHoldRunsOutTheLoginScreenSaysTheConnectionWasLost) {
  SitDown();
  tokens_->refuse = true;  // every attempt fails
  Client().Abort();
  ASSERT_TRUE(FramesUntil([&] { return BannerShown(); }));
  ASSERT_TRUE(FramesUntil([&] { return eng->ActiveSceneName() == scenes::kLogin; }));
  ASSERT_TRUE(FramesUntil(
      [&] { return ConnectionErrorDialog::Instance && ConnectionErrorDialog::Instance->Shown(); }));
  EXPECT_FALSE(ReconnectService::singleton().Active());
  // The server freed the seat and booked the stake: it is all back in the balance.
  for (int i = 0; i < 5000 && module_.store->FindAccount(user)->atTables != 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(module_.store->FindAccount(user)->atTables, 0);
  EXPECT_EQ(server_->GetZone().HeldCount(), 0u);
}

TEST_F(ReconnectTest, TheBackKeyWhileReconnectingQuits) {
  SitDown();
  tokens_->refuse = true;
  Client().Abort();
  ASSERT_TRUE(FramesUntil([&] { return BannerShown(); }));
  ASSERT_NE(BackKeyRouter::Instance, nullptr);
  BackKeyRouter::Instance->Back();
  EXPECT_TRUE(eng->Quitting());
  EXPECT_FALSE(ReconnectService::singleton().Active());
}

TEST_F(ReconnectTest, AGoodbyeIsNoDrop) {
  for (const char* reason : {"manual", "kick", "replaced", "shutdown", "protocol"})
    EXPECT_FALSE(ReconnectService::IsDrop(reason)) << reason;
  for (const char* reason : {"unknown", "idle", "slow"})
    EXPECT_TRUE(ReconnectService::IsDrop(reason)) << reason;
  const float expected[] = {0.5f, 1, 2, 4, 8, 8, 8};
  for (int attempt = 0; attempt < 7; ++attempt)
    EXPECT_EQ(ReconnectService::DelayBefore(attempt), expected[attempt]) << attempt;
}

}  // namespace
