// The settings dialog, the name change and the rating prompt in the lobby against the real server.
#include <gtest/gtest.h>

#include "client/lobby/CustomToggle.h"
#include "client/lobby/RateMyApp.h"
#include "client/lobby/SettingDialog.h"
#include "platform/engine/AnimationPlayer.h"
#include "platform/engine/AppInfo.h"
#include "platform/engine/Image.h"
#include "platform/engine/TextInput.h"
#include "platform/engine/UrlOpener.h"
#include "tests/client/lobby/LobbyFixture.h"

namespace lobbytest {
namespace {

// Works the settings dialog, the name change and the rating prompt mostly by tapping, then reads
// the outcome from labels, switches and stored preferences. SetUp closes the daily bonus first,
// since it covers the lobby and would take the taps. Tests of the dialog open it through
// OpenSettings and reach its controls by paths under kPanel. The rating test also builds prompts
// of its own, so that it can fix the random draw before their first frame.
constexpr const char* kPanel = "Canvas/SettingDialog/Panel";

class SettingsTest : public LobbyFixture {
 protected:
  void SetUp() override {
    LobbyFixture::SetUp();
    CloseDailyBonus();
  }
  void OpenSettings() {
    Tap("Canvas/TopBar/btnSettings");
    ASSERT_TRUE(Shown(kPanel));
  }
  // The name must be a direct child of the panel that carries a CustomToggle; neither lookup is
  // checked.
  CustomToggle& Toggle(const char* name) {
    return *Find(std::string(kPanel) + "/" + name)->GetComponent<CustomToggle>();
  }
  // Switches store 0 or 1, so -7 can only mean that the key has never been written.
  int Stored(const char* key) { return eng->Prefs().GetInt(key, -7); }
};

TEST_F(SettingsTest, SwitchesShowOnWhenNothingIsStoredAndStoreOnlyWhatThePlayerChanges) {
  OpenSettings();
  // Gives the switches' animation time to reach its end state, which is compared below apart from
  // isOn.
  Frames(30);
  for (const char* name : {"toggleVibrate", "toggleSound", "toggleMusic"}) {
    EXPECT_TRUE(Toggle(name).isOn()) << name;
    EXPECT_EQ(Toggle(name).animator->CurrentState(), "On") << name << ": and looks it";
  }
  for (const char* key : {SettingDialog::kVibrate, SettingDialog::kSoundEffects, SettingDialog::kMusic})
    EXPECT_EQ(Stored(key), -7) << key << ": opening the dialog writes nothing";
  EXPECT_EQ(LanguageManager::GetLanguage(), common::language::Language::English);

  Tap(std::string(kPanel) + "/toggleVibrate");
  EXPECT_FALSE(Toggle("toggleVibrate").isOn());
  EXPECT_EQ(Stored(SettingDialog::kVibrate), 0);
  EXPECT_FALSE(SettingDialog::IsVibrateOn());
  Tap(std::string(kPanel) + "/toggleSound");
  EXPECT_EQ(Stored(SettingDialog::kSoundEffects), 0);
  // Switching back on stores 1 and does not remove the key: vibrate goes from unset to 0 to 1.
  Tap(std::string(kPanel) + "/toggleVibrate");
  EXPECT_EQ(Stored(SettingDialog::kVibrate), 1);

  // The silent form changes the look and the state only; a tap always tells.
  int raised = 0;
  Toggle("toggleMusic").onValueChanged.AddListener([&](bool) { ++raised; });
  // The second argument asks for silence: the switch is now off while its preference is still
  // unset.
  Toggle("toggleMusic").SetOn(false, true);
  EXPECT_FALSE(Toggle("toggleMusic").isOn());
  EXPECT_EQ(raised, 0);
  EXPECT_EQ(Stored(SettingDialog::kMusic), -7);
  // Toggle starts from the switch's present state, off after the silent call, so it turns on and
  // stores 1.
  Toggle("toggleMusic").Toggle();
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(Stored(SettingDialog::kMusic), 1);
}

TEST_F(SettingsTest, SwitchingTheLanguageRelabelsTheWholeSceneAtOnce) {
  // The news and the contest cell come from the server. Both must be there before the language
  // changes, or the checks on them would have nothing to look at.
  ASSERT_TRUE(Until([&] { return TextAt("Canvas/NewsTicker/Text") == "Fresh news from the server"; }));
  ASSERT_TRUE(Until([&] { return Find("Canvas/GameScrollView/Cell0") != nullptr; }));
  OpenSettings();
  struct Case {
    const char* entry;
    int language;
    const char* font;
    const char* dailyBonus;
    const char* title;
    const char* on;
    const char* codeHint;
  };
  // The scene starts in English, so English comes last to make every row a real change. Rows 2 and
  // 3 share a font and two of the words; only the title and the code hint tell those languages
  // apart.
  const Case cases[] = {
      {"btnLanguage2", 2, "<font=NotoSansDevanagari>", "दैनिक बोनस", "सेटिंग्स", "चालू", "कोड डालिए"},
      {"btnLanguage1", 1, "<font=NotoSansGujarati>", "દૈનિક બોનસ", "સેટિંગ્સ", "ચાલુ", "કોડ લખો"},
      {"btnLanguage3", 3, "<font=NotoSansDevanagari>", "दैनिक बोनस", "सेटिंग्ज", "चालू", "कोड टाका"},
      {"btnLanguage0", 0, "<font=NotoSans>", "Daily Bonus", "Settings", "On", "Enter code"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    Tap(std::string(kPanel) + "/" + c.entry);
    EXPECT_EQ(static_cast<int>(LanguageManager::GetLanguage()), c.language);
    const std::string font = c.font;
    EXPECT_EQ(TextAt("Canvas/Actions/btnDailyBonus/Text"), font + c.dailyBonus);
    EXPECT_EQ(TextAt(std::string(kPanel) + "/Title"), font + c.title);
    EXPECT_EQ(TextAt(std::string(kPanel) + "/toggleVibrate/txtOn"), font + c.on);
    // The private table panel is not opened in this test, so this also covers labels outside the
    // dialog in use.
    EXPECT_EQ(
        Find("Canvas/PrivateTable/Panel/inputCode")->GetComponent<engine::TextInput>()->Placeholder().Text(),
        font + c.codeHint)
        << "a field's hint follows too";
    // The expected text is looked up again in each round, in the language just chosen.
    EXPECT_EQ(TextAt("Canvas/GameScrollView/Cell0/StatusBand/txtBottomLine"),
              LanguageManager::GetString("contest_running", "Running - tap to play"));
    EXPECT_EQ(TextAt("Canvas/NewsTicker/Text"), "Fresh news from the server") << "the server's text stays";
  }
}

TEST_F(SettingsTest, WithoutLinkedAccountsBothShowDisconnectedAndPhoneOpensTheLinkDialog) {
  OpenSettings();
  for (const char* button : {"btnFacebook", "btnPhone"}) {
    SCOPED_TRACE(button);
    EXPECT_EQ(TextAt(std::string(kPanel) + "/" + button), "<font=NotoSans>Disconnected");
    // Compared with the dialog's own colour field, so a new shade there needs no change here.
    EXPECT_EQ(Find(std::string(kPanel) + "/" + button)->GetComponent<engine::Image>()->color,
              Find("Canvas/SettingDialog")->GetComponent<SettingDialog>()->colorNegative);
  }
  // rfind with position 0 tests for a prefix; the id after it is left open.
  EXPECT_EQ(TextAt(std::string(kPanel) + "/txtProfileId").rfind("<font=NotoSans>Profile Id: ", 0), 0u);
  Tap(std::string(kPanel) + "/btnPhone");
  EXPECT_TRUE(Shown("Canvas/PhoneAuthDialog/Panel")) << "drawn above the settings";
}

TEST_F(SettingsTest, SigningOutClosesTheConnectionAndShowsTheLoginForm) {
  OpenSettings();
  Tap(std::string(kPanel) + "/btnLogout");
  ASSERT_TRUE(Until([&] { return eng->ActiveSceneName() == scenes::kLogin; }));
  Frames(2);
  EXPECT_TRUE(Shown("Canvas/LoginPanel/btnGuest"));
  // Passes both when the service has dropped its client and when it keeps one that is
  // disconnected.
  EXPECT_FALSE(LoginConnectionService::singleton().client &&
               LoginConnectionService::singleton().client->IsConnected());
}

TEST_F(SettingsTest, TheNameChangeIsCheckedByTheServerAndShownFromItsFreshProfile) {
  // The name arrives with the profile. Read too early, an empty string would be taken for the old
  // name.
  ASSERT_TRUE(Until([&] { return TextAt("Canvas/TopBar/UserName") != ""; }));
  const std::string before = TextAt("Canvas/TopBar/UserName");
  struct Case {
    const char* typed;
    const char* toast;  // "": none
    const char* shown;  // nullptr: the name before
  };
  // The order matters: the first two rows expect the name read at the start, so the row that
  // really changes it must be last.
  const Case cases[] = {
      {"", "<font=NotoSans>Enter display name..", nullptr},
      {"  two  blanks", "", nullptr},  // the server refuses it; the fresh profile keeps the old name
      {"Ravi Kumar", "", "Ravi Kumar"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // A toast left from the round before would otherwise count as this round's.
    Toast::Instance->Hide();
    OpenSettings();
    Tap(std::string(kPanel) + "/btnChangeName");
    ASSERT_TRUE(Shown("Canvas/ChangeNameDialog/Panel"));
    Type("Canvas/ChangeNameDialog/Panel/inputName", c.typed);
    Tap("Canvas/ChangeNameDialog/Panel/btnSubmit");
    // An empty name is stopped at once with a toast and the dialog stays open; the other two close
    // it and leave the verdict to the server.
    EXPECT_EQ(ToastShown(), c.toast[0] != '\0');
    if (c.toast[0] != '\0') {
      EXPECT_EQ(ToastText(), c.toast);
      EXPECT_TRUE(Shown("Canvas/ChangeNameDialog/Panel")) << "stays open";
      Tap("Canvas/ChangeNameDialog/Panel/btnCancel");
    } else {
      EXPECT_FALSE(Shown("Canvas/ChangeNameDialog/Panel"));
    }
    // 0.4 seconds is 24 frames, time for the server's answer and the fresh profile to reach both
    // labels.
    Settle();
    const std::string expected = c.shown ? c.shown : before;
    EXPECT_EQ(TextAt("Canvas/TopBar/UserName"), expected);
    EXPECT_EQ(TextAt(std::string(kPanel) + "/txtPlayerName"), expected);
    Tap(std::string(kPanel) + "/btnClose");
  }
}

TEST_F(SettingsTest, TheRatingPromptComesByChanceUntilThePlayerRatedOrDeclined) {
  // With launch off, the address can still be read from LastOpened at the end.
  engine::UrlOpener::launch = false;
  engine::AppInfo::SetIdentifier("org.example.teenpatti");
  struct Case {
    float draw;
    int stored;
    bool opens;
  };
  // The first two rows fix the border: 0.69 stays closed and 0.7 opens. The third draws well above
  // it, yet the stored 1 keeps the prompt shut.
  const Case cases[] = {{0.69f, 0, false}, {0.7f, 0, true}, {0.99f, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.draw);
    // Stored before the component exists, because the prompt decides in its first frame. The
    // fixture's own value of 1 would keep it closed in all rows.
    eng->Prefs().SetInt(RateMyApp::kPreference, c.stored);
    engine::Object& root = eng->CreateObject("Rate");
    engine::Object& panel = eng->CreateObject("Panel", &root);
    auto& rate = root.AddComponent<RateMyApp>();
    rate.panel = &panel;
    rate.storePageTemplate = "https://store.example.org/apps/details?id={0}";
    // Holding c by reference is fine because the object is destroyed within the same round.
    rate.random = [&c] { return c.draw; };
    Frames(1);
    EXPECT_EQ(panel.ActiveSelf(), c.opens);
    EXPECT_EQ(rate.StoreAddress(), "https://store.example.org/apps/details?id=org.example.teenpatti");
    eng->Destroy(root);
    Frames(1);
  }
  auto& rate = *Find("Canvas/RateMyApp")->GetComponent<RateMyApp>();
  // From here the scene's own prompt is used. Putting off leaves 0, so it may come again, while
  // declining stores 1.
  eng->Prefs().SetInt(RateMyApp::kPreference, 0);
  rate.RemindMeLaterClick();
  EXPECT_EQ(Stored(RateMyApp::kPreference), 0);
  rate.NoClick();
  EXPECT_EQ(Stored(RateMyApp::kPreference), 1);
  // Back to 0, so that the 1 found below can only come from tapping btnRate.
  eng->Prefs().SetInt(RateMyApp::kPreference, 0);
  rate.OpenDialog();
  Tap("Canvas/RateMyApp/Panel/btnRate");
  EXPECT_FALSE(Shown("Canvas/RateMyApp/Panel"));
  EXPECT_EQ(Stored(RateMyApp::kPreference), 1);
  EXPECT_EQ(engine::UrlOpener::LastOpened().rfind("https://store.example.org/apps/details?id=", 0), 0u);
}

}  // namespace
}  // namespace lobbytest
