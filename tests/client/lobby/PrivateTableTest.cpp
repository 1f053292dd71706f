// Private tables from the lobby against the real server: the creator's panel, the code at the table, a
// friend over a connection of his own joining by it, the bots rule, and a wrong code refused.
#include <gtest/gtest.h>

#include <cstdlib>

#include <string>
#include <vector>

#include "client/lobby/CustomToggle.h"
#include "client/lobby/DailyBonusController.h"
#include "client/lobby/PrivateTablePanel.h"
#include "client/services/language/LanguageManager.h"
#include "client/services/screens/Toast.h"
#include "client/table_ui/BootAmountManager.h"
#include "client/table_ui/TableCodeView.h"
#include "platform/engine/Clipboard.h"
#include "platform/engine/Input.h"
#include "platform/engine/Label.h"
#include "platform/engine/Object.h"
#include "platform/engine/TextInput.h"
#include "platform/netlib/Room.h"
#include "platform/netlib/ServerEvent.h"
#include "platform/netlib/User.h"
#include "protocol/ParamObject.h"
#include "tests/support/TableFixture.h"

namespace {

class PrivateTableTest : public testsupport::TableFixture {
 protected:
  PrivateTableTest() { game.bots = 4; }  // a public table would seat three bots beside one person
  void TearDown() override {
    if (ravi) ravi->Disconnect();
    TableFixture::TearDown();
  }
  PrivateTablePanel& Panel() { return *eng->FindAllOfType<PrivateTablePanel>().front(); }
  void OpenPanel() {
    Frames(2);  // the lobby's pipeline starts on its first frame
    Panel().Open();
    ASSERT_TRUE(FramesUntil([&] { return Panel().Boots().size() == 2; }));
  }
  TableCodeView* CodeView() {
    const auto views = eng->FindAllOfType<TableCodeView>();
    return views.empty() ? nullptr : views.front();
  }
  std::string ToastText() { return Plain(Toast::Instance->message->Text()); }
  bool ToastShown() { return Toast::Instance->panel->ActiveSelf(); }
  static std::shared_ptr<netlib::User> UserNamed(const netlib::Room& room, const std::string& name) {
    for (const auto& u : room.GetUserList())
      if (u->Name() == name) return u;
    return nullptr;
  }
  std::vector<std::string> PeopleAtMyTable() {
    std::vector<std::string> names;
    if (const auto room = Client().LastJoinedRoom())
      for (const auto& u : room->GetUserList())
        names.push_back(u->Name());
    return names;
  }
  // Creates a table from the panel and waits until the creator sits at it.
  void Create(bool bots) {
    OpenPanel();
    Panel().botsToggle->SetOn(bots, true);
    Panel().Create();
    ASSERT_TRUE(FramesUntil([&] { return Self() != nullptr && Self()->hasPlayerView(); }));
  }
  // Ravi signs in over his own connection; what rooms his login lists.
  std::vector<std::string> RaviSignsIn() {
    ravi = SignInOther("ravi");
    std::vector<std::string> listed;
    for (const auto& room : ravi->GetRoomList())
      listed.push_back(room->Name());
    return listed;
  }
  bool RaviJoinsByCode(const std::string& code) {
    auto params = protocol::ParamObject::Create();
    params->PutUtfString("referral_code", code);
    ravi->SendExtensionRequest("req::join::teenpatti::referral", params);
    return FramesUntil([&] {
      ravi->ProcessEvents();
      const auto room = ravi->LastJoinedRoom();
      return room && room->Name() == "Table " + code;
    });
  }
  std::shared_ptr<netlib::ServerClient> ravi;
};

TEST_F(PrivateTableTest, TheCreatorGetsACodeAFriendJoinsByItAndNoBotSitsWithThem) {
  OpenPanel();
  // The boot choice keeps to the server's boots.
  EXPECT_EQ(Panel().ChosenBoot(), 10);
  Panel().Step(1);
  Panel().Step(1);
  EXPECT_EQ(Panel().ChosenBoot(), 50);
  EXPECT_EQ(Plain(Panel().txtBoot->Text()), "₹ 50");
  Panel().Step(-5);
  EXPECT_EQ(Panel().ChosenBoot(), 10);
  EXPECT_FALSE(Panel().botsToggle->isOn()) << "bots are off unless asked for";
  Panel().Create();
  ASSERT_TRUE(FramesUntil([&] { return Self() != nullptr && Self()->hasPlayerView(); }));
  EXPECT_EQ(Client().LastJoinedRoom()->GetVariable("boot")->GetDoubleValue(), 10.0);

  // The code stands at the table, and it is the table's.
  ASSERT_NE(CodeView(), nullptr);
  const std::string code = CodeView()->Code();
  ASSERT_EQ(code.size(), 6u);
  EXPECT_TRUE(Find("Canvas/TableCode")->ActiveInHierarchy());
  EXPECT_EQ(Plain(CodeView()->txtCode->Text()), code);
  EXPECT_EQ(Client().LastJoinedRoom()->Name(), "Table " + code);
  // Copy, tapped where a player taps it, puts the code on the clipboard.
  engine::Object* copy = Find("Canvas/TableCode/btnCopy");
  ASSERT_NE(copy, nullptr);
  const engine::Rect r = copy->WorldRect();
  eng->GetInput().InjectTap({r.x + r.w / 2, r.y + r.h / 2});
  ASSERT_TRUE(FramesUntil([&] { return engine::Clipboard::Text() == code; }));
  ASSERT_TRUE(FramesUntil([&] { return ToastShown() && ToastText().find(code) != std::string::npos; }));

  // A player who was not given the code does not see it anywhere.
  EXPECT_EQ(RaviSignsIn(), std::vector<std::string>{"The Lobby"});
  ASSERT_TRUE(RaviJoinsByCode(code));
  // Each sees the other, the creator is told, and the hand starts with the two of them alone.
  ASSERT_TRUE(FramesUntil([&] { return Seated().size() == 2; }));
  ASSERT_TRUE(FramesUntil([&] { return ToastShown() && ToastText().find("joined") != std::string::npos; }));
  const auto raviAtAsha = UserNamed(*Client().LastJoinedRoom(), "ravi");
  ASSERT_TRUE(raviAtAsha);
  EXPECT_EQ(ToastText(), Plain(TableCodeView::JoinedText(*raviAtAsha)));
  EXPECT_TRUE(UserNamed(*ravi->LastJoinedRoom(), user));
  ASSERT_TRUE(FramesUntil([&] {
    ravi->ProcessEvents();
    return RoomState() == "Running";
  }));
  EXPECT_EQ(PeopleAtMyTable().size(), 2u);
  EXPECT_EQ(ravi->LastJoinedRoom()->GetUserList().size(), 2u);
}

TEST_F(PrivateTableTest, BotsSitAtACreatedTableWhenTheCreatorAsks) {
  Create(true);
  ASSERT_TRUE(FramesUntil([&] { return PeopleAtMyTable().size() == 4; }));
  ASSERT_TRUE(FramesUntil([&] { return RoomState() == "Running"; }));
}

TEST_F(PrivateTableTest, AWrongCodeFromTheLobbyIsRefusedWithTheServersReason) {
  OpenPanel();
  Panel().JoinByCode();
  Frames(1);
  EXPECT_EQ(ToastText(), "Please enter referral code.");
  EXPECT_EQ(eng->ActiveSceneName(), "Dashboard") << "nothing to send: the lobby stays";

  Panel().inputCode->SetText("NOSUCH");
  Panel().JoinByCode();
  ASSERT_TRUE(FramesUntil([&] {
    return ToastShown() && ToastText().find("Invalid referral code") != std::string::npos;
  })) << ToastText();
  EXPECT_EQ(eng->ActiveSceneName(), "TeenPatti");
  EXPECT_FALSE(Self());
  EXPECT_TRUE(Find("Canvas/BootPanel")->ActiveSelf()) << "the boot panel stays for another choice";
  EXPECT_FALSE(Find("Canvas/TableCode")->ActiveSelf());
}

// Not a check: with TP_SCREENSHOT_DIR set it writes the create panel and the private table with its code,
// in English and Hindi.
class PrivateTableScreens : public PrivateTableTest,
                            public ::testing::WithParamInterface<common::language::Language> {
 protected:
  PrivateTableScreens() { servePictures = true; }
  void SetUp() override {
    const char* folder = std::getenv("TP_SCREENSHOT_DIR");
    if (folder == nullptr || *folder == '\0') GTEST_SKIP() << "TP_SCREENSHOT_DIR is not set";
    out_ = folder;
    PrivateTableTest::SetUp();
    LanguageManager::SetLanguage(GetParam());
    eng->LoadScene("Dashboard");
  }
  void TearDown() override {
    if (!out_.empty()) PrivateTableTest::TearDown();
  }
  void Shot(const std::string& state) {
    eng->RenderFrame();
    const std::string suffix = GetParam() == common::language::Language::Hindi ? "-hi" : "-en";
    std::string error;
    EXPECT_TRUE(eng->SaveScreenshot(out_ + "/private-" + state + suffix + ".png", &error)) << error;
  }
  std::string out_;
};

TEST_P(PrivateTableScreens, Write) {
  ASSERT_TRUE(FramesUntil([&] { return Find("Canvas/DailyBonus/Panel")->ActiveSelf(); }));
  eng->FindAllOfType<DailyBonusController>().front()->Close();
  Frames(30);
  Shot("lobby");
  OpenPanel();
  Panel().Step(1);
  Panel().botsToggle->SetOn(true, true);
  Frames(30);  // the switch's knob slides over
  Shot("create");
  Panel().botsToggle->SetOn(false, true);
  Panel().Step(-1);  // Ravi's chips pay for the smallest boot only
  Panel().Create();
  ASSERT_TRUE(FramesUntil([&] { return Self() != nullptr && Self()->hasPlayerView(); }));
  ASSERT_NE(CodeView(), nullptr);
  RaviSignsIn();
  ASSERT_TRUE(RaviJoinsByCode(CodeView()->Code()));
  ASSERT_TRUE(FramesUntil([&] { return ToastShown(); }));
  Frames(10);
  Shot("table");
}

INSTANTIATE_TEST_SUITE_P(Languages, PrivateTableScreens,
                         ::testing::Values(common::language::Language::English,
                                           common::language::Language::Hindi),
                         [](const auto& info) {
                           return info.param == common::language::Language::Hindi ? "Hindi" : "English";
                         });

}  // namespace
