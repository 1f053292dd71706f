// What the others at a table see while the server holds the seat of a player whose connection broke: the
// local client and a second person (Ravi) over a connection of his own on the real server. Ravi's socket is
// cut without a goodbye; Asha's client marks his seat with "Reconnecting…" and the seconds left, counts
// them down, and clears the mark when he is back or when the hold runs out and his seat is freed. With
// TP_SCREENSHOT_DIR set, Asha's view of the held seat is also written there, in English and Hindi.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "client/services/language/LanguageManager.h"
#include "platform/engine/Label.h"
#include "platform/netlib/Room.h"
#include "tests/support/TableFixture.h"

namespace {

using common::language::Language;

class HeldSeatTest : public testsupport::TableFixture {
 protected:
  HeldSeatTest() {
    game.bots = 0;
    game.table.turnSeconds = 400;  // sixteen seconds a turn
    servePictures = true;
  }
  void TearDown() override {
    for (auto& client : {ravi, raviAgain})
      if (client) client->Disconnect();
    TableFixture::TearDown();
  }
  // Ravi on a connection of his own, seated at the boot Asha sits at.
  std::shared_ptr<netlib::ServerClient> RaviSitsDown() {
    auto client = SignInOther("ravi");
    client->JoinRoom("The Lobby");
    EXPECT_TRUE(FramesUntil([&] {
      client->ProcessEvents();
      const auto lobby = client->GetRoomByName("The Lobby");
      return lobby && lobby->IsJoined();
    }));
    auto params = protocol::ParamObject::Create();
    params->PutLong("boot_amount", 10);
    params->PutUtfString("token", "dev:ravi");
    client->SendExtensionRequest("req::join::teenpatti", params);
    EXPECT_TRUE(FramesUntil([&] {
      client->ProcessEvents();
      return RaviSeat() != nullptr;
    }));
    return client;
  }
  // Ravi's seat as Asha's client shows it, or null while he has none.
  PlayerViewHolder* RaviSeat() {
    for (TeenPattiEntity* p : Seated())
      if (!p->isPlayerSelf()) return PlayerViewHolder::Of(p->playerView().value);
    return nullptr;
  }
  int HeldSecondsShown() {
    PlayerViewHolder* seat = RaviSeat();
    if (seat == nullptr || !seat->HoldShown()) return 0;
    const std::string text = Plain(seat->holdSeconds->Text());
    return text.empty() ? 0 : std::stoi(text);
  }
  // Cuts Ravi's socket, as a lost network does, and waits for the mark on his seat.
  void RaviDrops() {
    ravi->Abort();
    ASSERT_TRUE(FramesUntil([&] { return HeldSecondsShown() > 0; }));
  }
  std::shared_ptr<netlib::ServerClient> ravi, raviAgain;
};

TEST_F(HeldSeatTest, TheOthersSeeTheHeldSeatCountDownUntilHeIsBack) {
  SitDown();
  ravi = RaviSitsDown();
  ASSERT_FALSE(HasFailure());
  ASSERT_FALSE(RaviSeat()->HoldShown());
  RaviDrops();
  const int first = HeldSecondsShown();
  EXPECT_LE(first, 60);
  EXPECT_GE(first, 55);
  EXPECT_EQ(Plain(RaviSeat()->holdMark->Find("Plate/Text")->GetComponent<engine::Label>()->Text()),
            "Reconnecting…");
  // The count goes down with the server's clock, once a second.
  ASSERT_TRUE(FramesUntil([&] {
    const int now = HeldSecondsShown();
    return now > 0 && now < first;
  }));
  // The same account on a new connection within the hold takes the seat back: the mark goes.
  raviAgain = SignInOther("ravi");
  ASSERT_TRUE(FramesUntil([&] {
    raviAgain->ProcessEvents();
    return RaviSeat() != nullptr && !RaviSeat()->HoldShown();
  }));
  EXPECT_EQ(server_->GetZone().HeldCount(), 0u);
  // He is still the one seated there, and nothing brings the mark back.
  SettleFrames(InFrames(2));
  ASSERT_NE(RaviSeat(), nullptr);
  EXPECT_FALSE(RaviSeat()->HoldShown());
}

class ShortHeldSeatTest : public HeldSeatTest {
 protected:
  ShortHeldSeatTest() { reconnectHold = std::chrono::seconds(3); }
};

TEST_F(ShortHeldSeatTest, WhenTheHoldRunsOutTheSeatIsFreedWithoutTheMark) {
  SitDown();
  ravi = RaviSitsDown();
  ASSERT_FALSE(HasFailure());
  PlayerViewHolder* seat = RaviSeat();
  RaviDrops();
  EXPECT_LE(HeldSecondsShown(), 3);
  // The seat is freed (the leave system runs in the frame after the player's departure).
  ASSERT_TRUE(FramesUntil([&] { return RaviSeat() == nullptr && !seat->HoldShown(); }));
  EXPECT_EQ(server_->GetZone().HeldCount(), 0u);
  // Back after the hold he is a new player, and his seat starts unmarked.
  raviAgain = RaviSitsDown();
  ASSERT_FALSE(HasFailure());
  EXPECT_FALSE(RaviSeat()->HoldShown());
}

// The picture of a held seat, in the language the scene is built in.
class HeldSeatScreensTest : public HeldSeatTest, public ::testing::WithParamInterface<Language> {
 protected:
  void SetUp() override {
    const char* folder = std::getenv("TP_SCREENSHOT_DIR");
    if (folder == nullptr || *folder == '\0') GTEST_SKIP() << "TP_SCREENSHOT_DIR is not set";
    out_ = folder;
    HeldSeatTest::SetUp();
    LanguageManager::SetLanguage(GetParam());
  }
  void TearDown() override {
    if (!out_.empty()) HeldSeatTest::TearDown();
  }
  std::string out_;
};

TEST_P(HeldSeatScreensTest, TheHeldSeatAsTheOthersSeeIt) {
  SitDown();
  ravi = RaviSitsDown();
  ASSERT_FALSE(HasFailure());
  // Dealt and played on: his three cards are at his seat when his connection goes.
  ASSERT_TRUE(FramesUntil([&] { return RoomState() == "Running"; }));
  SettleFrames(InFrames(2));
  RaviDrops();
  SettleFrames(InFrames(2));
  eng->RenderFrame();
  std::string error;
  const std::string suffix = GetParam() == Language::Hindi ? "-hi" : "-en";
  EXPECT_TRUE(eng->SaveScreenshot(out_ + "/held-seat" + suffix + ".png", &error)) << error;
}

INSTANTIATE_TEST_SUITE_P(Languages, HeldSeatScreensTest,
                         ::testing::Values(Language::English, Language::Hindi),
                         [](const ::testing::TestParamInfo<Language>& info) {
                           return info.param == Language::Hindi ? "Hindi" : "English";
                         });

}  // namespace
