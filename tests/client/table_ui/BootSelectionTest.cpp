// Boot selection against the real server: the ready panel, the affordability check, the referral-code join,
// a refused join that leaves the panel for another choice, and the way back to the lobby.
#include <gtest/gtest.h>

#include "client/services/screens/BackKeyRouter.h"
#include "client/services/screens/Loading.h"
#include "client/services/screens/Toast.h"
#include "platform/engine/Automation.h"
#include "platform/engine/Label.h"
#include "platform/engine/Slider.h"
#include "platform/engine/TextInput.h"
#include "protocol/ParamObject.h"
#include "tests/support/TableFixture.h"

namespace {

// Each test opens the table scene through the fixture, acts on the boot panel and reads the
// outcome back from labels, the toast and the loading overlay. The small accessors look their
// objects up on each call, so they follow the scene as it changes.
class BootSelectionTest : public testsupport::TableFixture {
 protected:
  // Gtest runs this constructor before SetUp. Each pair is a boot and the chips it requires, so
  // {10, 100} is a boot of 10 that needs 100 chips.
  BootSelectionTest() {
    game.bots = 0;
    // Boot 50 asks for more chips than a new account holds.
    bootTables = {{10, 100}, {50, 500000}};
  }
  BootAmountManager& Manager() { return *BootAmountManager::Instance; }
  static std::string Text(engine::Label* label) { return Plain(label->Text()); }
  std::string ToastText() { return Plain(Toast::Instance->message->Text()); }
  bool ToastShown() { return Toast::Instance->panel->ActiveSelf(); }
  // Counts entities that carry a selected boot, which lets a test show that a refused press
  // recorded no choice.
  bool Joining() { return Table().GetEntities(TeenPattiMatcher::BootAmountSelected()).size() > 0; }
  bool PanelShown() { return Find("Canvas/BootPanel")->ActiveSelf(); }
  bool LoadingShown() { return Loading::Instance->panel->ActiveSelf(); }
};

TEST_F(BootSelectionTest, TheSliderPicksABootAndEnterJoinsOnlyWhatThePlayerCanAfford) {
  OpenTable();
  BootAmountManager& m = Manager();
  EXPECT_FALSE(LoadingShown()) << "chips and boots are in";
  EXPECT_EQ(Text(m.txtMinCoins), "Min: ₹ 10");
  EXPECT_EQ(Text(m.txtMaxCoins), "Max: ₹ 50");
  EXPECT_EQ(Text(m.txtSelectedCoins), "₹ 10");
  // The slider already stands at the lowest boot, so this press must leave it at 0 instead of
  // stepping below.
  m.OnMinusClick();
  EXPECT_EQ(m.sliderBootAmount->Value(), 0.0f) << "the slider keeps its range";
  m.OnPlusClick();
  EXPECT_EQ(Text(m.txtSelectedCoins), "₹ 50");
  // With two boots, 50 is the top step and a second plus must change nothing.
  m.OnPlusClick();
  EXPECT_EQ(Text(m.txtSelectedCoins), "₹ 50");

  // Boot 50 is selected and needs 500000 chips, so the press must end in a toast with the panel
  // still open.
  m.OnEnter();
  Frames(1);
  EXPECT_TRUE(ToastShown());
  EXPECT_EQ(ToastText(), "Minimum 500000 points required in 50 point boot table.");
  EXPECT_TRUE(PanelShown());
  EXPECT_FALSE(LoadingShown());
  EXPECT_FALSE(Self()) << "nothing was sent";

  m.OnMinusClick();
  EXPECT_EQ(Text(m.txtSelectedCoins), "₹ 10");
  m.OnEnter();
  // No frame runs between the press and this check, so OnEnter itself has to raise the overlay.
  EXPECT_TRUE(LoadingShown());
  EXPECT_EQ(Plain(Loading::Instance->message->Text()), "Joining Room..");
  // Self() is tested first because it is null until the player has a seat.
  ASSERT_TRUE(FramesUntil([&] { return Self() && Self()->hasPlayerView(); }));
  EXPECT_FALSE(PanelShown());
  EXPECT_FALSE(LoadingShown());
  // The room's own variable shows that the join reached a table of the chosen boot, not just any
  // table.
  EXPECT_EQ(Client().LastJoinedRoom()->GetVariable("boot")->GetDoubleValue(), 10.0);
}

TEST_F(BootSelectionTest, AReferralCodeJoinsItsTableAndARefusedOneLeavesThePanel) {
  OpenTable();
  BootAmountManager& m = Manager();
  m.OnEnterReferralCode();
  Frames(1);
  EXPECT_EQ(ToastText(), "Please enter referral code.");
  EXPECT_TRUE(PanelShown());

  m.inputReferralCode->SetText("NOSUCH");
  m.OnEnterReferralCode();
  EXPECT_FALSE(LoadingShown()) << "a code join shows no overlay";
  // The toast from the empty code may still be up, so the wait also needs a different text;
  // otherwise it could end on the old message.
  ASSERT_TRUE(FramesUntil([&] { return ToastShown() && ToastText() != "Please enter referral code."; }));
  EXPECT_NE(ToastText().find("Invalid referral code"), std::string::npos) << ToastText();
  EXPECT_TRUE(PanelShown()) << "the panel stays for another choice";
  EXPECT_FALSE(Self());

  // Another choice on the same panel: the boot joins.
  m.OnEnter();
  // The slider was never moved in this test, so the join uses the lowest boot, 10, which the
  // account can afford.
  ASSERT_TRUE(FramesUntil([&] { return Self() && Self()->hasPlayerView(); }));
  EXPECT_FALSE(PanelShown());
}

// The panel's controls as a player (or a script) reaches them: by tapping their paths.
TEST_F(BootSelectionTest, ThePanelAnswersTapsOnItsPaths) {
  OpenTable();
  auto script = std::make_unique<engine::Automation>();
  std::string error;
  ASSERT_TRUE(script->Load(R"(wait-for Canvas/BootPanel/Card/btnEnter visible
tap Canvas/BootPanel/Card/btnPlus
wait 0.1
expect-text Canvas/BootPanel/Card/txtSelectedCoins ₹ 50
tap Canvas/BootPanel/Card/btnMinus
wait 0.1
expect-text Canvas/BootPanel/Card/txtSelectedCoins ₹ 10
tap Canvas/BootPanel/Card/btnEnter
wait-for Canvas/Table/Seats/Seat0/Name
)",
                           &error))
      << error;
  // The raw pointer is taken before the move, which leaves `script` null. It is valid only as long
  // as the engine keeps the automation.
  engine::Automation* running = script.get();
  eng->SetAutomation(std::move(script));
  // Either the script's end or the local player's seat ends this wait, so the seat is waited for
  // again below, after the script's failure text has been checked.
  ASSERT_TRUE(
      FramesUntil([&] { return running->Finished() || (Self() && Self()->hasPlayerView()); }, InFrames(10)));
  EXPECT_EQ(running->Failure(), "");
  ASSERT_TRUE(FramesUntil([&] { return Self() && Self()->hasPlayerView(); }));
  EXPECT_FALSE(PanelShown());
}

TEST_F(BootSelectionTest, BackAndTheBackKeyReturnToTheLobby) {
  OpenTable();
  Manager().OnBack();
  ASSERT_TRUE(FramesUntil([&] { return eng->ActiveSceneName() == scenes::kDashboard; }));
  OpenTable();
  // The second visit leaves through the router instead of the panel's own handler, and must end in
  // the same scene.
  BackKeyRouter::Instance->Back();
  ASSERT_TRUE(FramesUntil([&] { return eng->ActiveSceneName() == scenes::kDashboard; }));
}

// The two answers in either order, a player without chips, and a boot list the panel cannot read.
TEST_F(BootSelectionTest, ThePanelIsReadyOnceBothAnswersArrivedInEitherOrder) {
  OpenTable();
  // Builds an answer in the form the panel reads: the boot list as JSON text under the key
  // "value".
  const auto boots = [](const std::string& json) {
    auto params = protocol::ParamObject::Create();
    params->PutUtfString("value", json);
    return params;
  };
  const std::string twoBoots = R"([{"boot":10,"coinsRequired":100},{"boot":50,"coinsRequired":500}])";
  for (bool chipsFirst : {true, false}) {
    // A separate manager with its own label is fed by hand-made network entities, so the test
    // decides which answer comes first.
    engine::Object& o = eng->CreateObject("Probe", Find("Canvas"));
    auto& probe = o.AddComponent<BootAmountManager>();
    probe.txtSelectedCoins = &o.AddComponent<engine::Label>();
    if (chipsFirst) {
      contexts->network.CreateEntity()->AddLongVar("chips", 0);
    } else {
      contexts->network.CreateEntity()->AddObjectVar("fetch_boot_amounts", boots(twoBoots));
    }
    Frames(1);
    // One answer alone, whichever it is, must not make the panel ready.
    EXPECT_FALSE(probe.Ready()) << chipsFirst;
    if (chipsFirst) {
      contexts->network.CreateEntity()->AddObjectVar("fetch_boot_amounts", boots(twoBoots));
    } else {
      contexts->network.CreateEntity()->AddLongVar("chips", 0);
    }
    Frames(1);
    ASSERT_TRUE(probe.Ready()) << chipsFirst;
    EXPECT_EQ(probe.BootAmounts().size(), 2u);
    EXPECT_EQ(Text(probe.txtSelectedCoins), "₹ 10");
    probe.OnEnter();
    // Zero chips are below the 100 that even the lowest boot requires.
    EXPECT_EQ(ToastText(), "Minimum 100 points required in 10 point boot table.") << "no chips, no table";
    EXPECT_FALSE(Joining());
    o.SetActive(false);  // screen objects stay registered until the scene ends
  }
  // Text that is not a boot list opens the panel without tables.
  auto& probe = eng->CreateObject("Probe", Find("Canvas")).AddComponent<BootAmountManager>();
  // With 1000 chips the player is not short, so the refusal below comes from the empty list.
  contexts->network.CreateEntity()->AddLongVar("chips", 1000);
  // The boot is a word where a number belongs, and "coinsRequired" is absent.
  contexts->network.CreateEntity()->AddObjectVar("fetch_boot_amounts", boots(R"([{"boot":"ten"}])"));
  Frames(1);
  ASSERT_TRUE(probe.Ready());
  EXPECT_TRUE(probe.BootAmounts().empty());
  probe.OnEnter();
  EXPECT_EQ(ToastText(), "No table is open at the moment.");
  EXPECT_FALSE(Joining());
}

}  // namespace
