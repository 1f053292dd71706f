// The settings dialog, the name change dialog and the rating prompt.
#include <array>
#include <string>

#include "client/lobby/ChangeNameDialog.h"
#include "client/lobby/CustomToggle.h"
#include "client/lobby/LobbyScreens.h"
#include "client/lobby/LobbySettings.h"
#include "client/lobby/LobbyWidgets.h"
#include "client/lobby/RateMyApp.h"
#include "client/lobby/SettingDialog.h"
#include "client/services/audio/AudioService.h"
#include "platform/engine/Button.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Image.h"
#include "platform/engine/Label.h"
#include "platform/engine/TextInput.h"

namespace lobbyui {
namespace {

using screenkit::Box;
using screenkit::kCream;
using screenkit::kGold;
using screenkit::Stretched;
using screenkit::Text;

// Children are placed from kX and kY, while Modal receives only the size, so these must agree with
// where the panel is drawn. Here the midline is 160 + 960 / 2 = 640, which the other dialogs'
// fields share.
constexpr float kX = 160, kY = 50, kW = 960, kH = 620;

// The language list's entries, each written in its own language.
constexpr std::array<const char*, 4> kLanguageNames = {"English", "ગુજરાતી", "हिन्दी", "मराठी"};

// Fixes the left edge, width and style of a settings caption, so a caller chooses only the row
// height and the text. The switches start at kX + 320, just past the caption's end at kX + 310.
engine::Label& RowCaption(engine::Engine& engine, engine::Object& panel, const char* name, float y,
                          const char* key, const char* fallback) {
  return LocalText(engine, panel, name, kX + 50, y, 260, 44, key, fallback, 24, kCream, engine::HAlign::Left);
}

}  // namespace

SettingDialog& BuildSettings(engine::Engine& engine, engine::Object& canvas) {
  engine::Object& root = Stretched(engine, canvas, "SettingDialog");
  // The component sits on the full-size root, and only the child panel is hidden later. Hiding the
  // dialog therefore leaves the root active.
  auto& dialog = root.AddComponent<SettingDialog>();
  // Capturing dialog by reference binds to the component, not to the local name, so the handler
  // works after this function returns for as long as the component exists.
  engine::Object& panel =
      Modal(engine, root, kW, kH, "title_settings", "Settings", [&dialog] { dialog.Hide(); });
  dialog.panel = &panel;

  Box(engine, panel, "Preferences", kX + 30, kY + 80, 440, 430, engine::Color::Rgb(0x0a2a1d), 16);
  RowCaption(engine, panel, "lblVibrate", kY + 100, "label_vibration", "Vibration");
  dialog.vibrateToggle = &Switch(engine, panel, "toggleVibrate", kX + 320, kY + 100);
  RowCaption(engine, panel, "lblSound", kY + 164, "label_sound", "Sound");
  dialog.soundToggle = &Switch(engine, panel, "toggleSound", kX + 320, kY + 164);
  RowCaption(engine, panel, "lblMusic", kY + 228, "settings_music", "Music");
  dialog.musicToggle = &Switch(engine, panel, "toggleMusic", kX + 320, kY + 228);
  RowCaption(engine, panel, "lblLanguage", kY + 300, "label_language", "Language");
  for (std::size_t i = 0; i < kLanguageNames.size(); ++i) {
    // Lays the entries out two to a row, using the remainder for the column and integer division
    // for the row. Entry 3 gets x = 160 + 50 + 205 = 415 and y = 50 + 350 + 70 = 470; entry 2
    // shares that y with x = 210.
    const float x = kX + 50 + static_cast<float>(i % 2) * 205;
    const float y = kY + 350 + static_cast<float>(i / 2) * 70;
    engine::Button& entry = screenkit::TextButton(engine, panel, "btnLanguage" + std::to_string(i), x, y, 195,
                                                  56, kLanguageNames[i], kRow);
    entry.GetObject().Find("Text")->GetComponent<engine::Label>()->Block().SetColor(kCream);
    // The same index selects the highlighted image and is passed on as the language value, so
    // kLanguageNames must keep the enum's order too.
    dialog.languageEntries[i] = entry.GetObject().GetComponent<engine::Image>();
    // The index is captured by value because the loop variable is gone by the time of a click.
    entry.onClick.AddListener([&dialog, i] {
      AudioService::Singleton().Play(SoundType::ButtonClick, 0);
      dialog.OnLanguageValueChanged(static_cast<int>(i));
    });
  }

  // The right column starts at 660 and its box is 430 wide, ending at 1090, 30 short of the
  // panel's right edge at 1120.
  const float rx = kX + 500;
  Box(engine, panel, "Profile", rx, kY + 80, 430, 430, engine::Color::Rgb(0x0a2a1d), 16);
  // Name, id and version labels start empty; UpdateUi fills them.
  dialog.playerName =
      &Text(engine, panel, "txtPlayerName", rx + 20, kY + 96, 390, 44, "", 30, kGold, engine::HAlign::Left);
  dialog.profileIdText =
      &Text(engine, panel, "txtProfileId", rx + 20, kY + 140, 390, 32, "", 20, kMuted, engine::HAlign::Left);
  auto& rename = LocalButton(engine, panel, "btnChangeName", rx + 20, kY + 180, 240, 50, "btn_change_name",
                             "Change Name", kSecondary);
  rename.onClick.AddListener([] {
    AudioService::Singleton().Play(SoundType::ButtonClick, 0);
    // Looked up at the click, so the name dialog may be built after this one.
    if (ChangeNameDialog::Instance) ChangeNameDialog::Instance->Show();
  });
  LocalText(engine, panel, "lblFacebook", rx + 20, kY + 256, 160, 50, "settings_facebook", "Facebook", 22,
            kCream, engine::HAlign::Left);
  // Built without a caption because the button doubles as the status display: UpdateUi writes the
  // state into its label and colours its image. The label is set to white here, and UpdateUi never
  // changes that.
  auto& facebook = screenkit::TextButton(engine, panel, "btnFacebook", rx + 190, kY + 256, 220, 50, "", kRow);
  dialog.facebookImage = facebook.GetObject().GetComponent<engine::Image>();
  dialog.facebookText = facebook.GetObject().Find("Text")->GetComponent<engine::Label>();
  dialog.facebookText->Block().SetColor(engine::kWhite);
  facebook.onClick.AddListener([&dialog] { dialog.FacebookClick(); });
  LocalText(engine, panel, "lblPhone", rx + 20, kY + 320, 160, 50, "label_phone", "Phone", 22, kCream,
            engine::HAlign::Left);
  // Same arrangement as the Facebook button, except that the label shows the phone number once
  // linked.
  auto& phone = screenkit::TextButton(engine, panel, "btnPhone", rx + 190, kY + 320, 220, 50, "", kRow);
  dialog.phoneImage = phone.GetObject().GetComponent<engine::Image>();
  dialog.phoneText = phone.GetObject().Find("Text")->GetComponent<engine::Label>();
  dialog.phoneText->Block().SetColor(engine::kWhite);
  phone.onClick.AddListener([&dialog] { dialog.PhoneClick(); });
  dialog.versionText =
      &Text(engine, panel, "txtVersion", rx + 20, kY + 452, 390, 36, "", 18, kMuted, engine::HAlign::Left);

  // The three bottom buttons are 250 wide and start 285 apart, leaving gaps of 35. Their top is at
  // 50 + 620 - 86 = 584, so they end 26 above the panel's lower edge.
  auto& rate = LocalButton(engine, panel, "btnRate", kX + 70, kY + kH - 86, 250, 60, "settings_rate",
                           "Rate Us", kSecondary);
  rate.onClick.AddListener([&engine] {
    // Searches at the click, so the rating prompt can be built later than this dialog; if there is
    // none, the button does nothing.
    for (RateMyApp* prompt : engine.FindAllOfType<RateMyApp>())
      prompt->OpenDialog();
  });
  auto& logout = LocalButton(engine, panel, "btnLogout", kX + 355, kY + kH - 86, 250, 60, "settings_sign_out",
                             "Sign Out", kDanger);
  logout.onClick.AddListener([&dialog] { dialog.OnLogoutClick(); });
  auto& close =
      LocalButton(engine, panel, "btnClose", kX + 640, kY + kH - 86, 250, 60, "lobby_close", "Close");
  close.onClick.AddListener([&dialog] { dialog.Hide(); });
  // Hidden only after all the children and handlers are in place; ShowSettingDialog makes it
  // visible.
  panel.SetActive(false);
  return dialog;
}

ChangeNameDialog& BuildChangeName(engine::Engine& engine, engine::Object& canvas) {
  engine::Object& root = Stretched(engine, canvas, "ChangeNameDialog");
  auto& dialog = root.AddComponent<ChangeNameDialog>();
  engine::Object& panel =
      Modal(engine, root, 560, 300, "change_name_title", "Change Name", [&dialog] { dialog.Hide(); });
  // The field spans 390 to 890, and the two buttons below share that span: 240 each with a gap of
  // 20.
  dialog.input =
      &Field(engine, panel, "inputName", 390, 300, 500, 56, "change_name_hint", "New display name");
  // Limits typing to 20 characters.
  dialog.input->characterLimit = 20;
  auto& ok = LocalButton(engine, panel, "btnSubmit", 390, 390, 240, 60, "change_name_submit", "Change");
  ok.onClick.AddListener([&dialog] { dialog.OnChangeName(); });
  auto& cancel =
      LocalButton(engine, panel, "btnCancel", 650, 390, 240, 60, "transfer_cancel", "Cancel", kSecondary);
  cancel.onClick.AddListener([&dialog] { dialog.Hide(); });
  dialog.panel = &panel;
  panel.SetActive(false);
  return dialog;
}

RateMyApp& BuildRateMyApp(engine::Engine& engine, engine::Object& canvas, const LobbySettings& settings) {
  engine::Object& root = Stretched(engine, canvas, "RateMyApp");
  auto& rate = root.AddComponent<RateMyApp>();
  rate.storePageTemplate = settings.storePageTemplate;
  // Closing the prompt through the modal's own control takes the same path as "Later", so it does
  // not count as declining.
  engine::Object& panel = Modal(engine, root, 760, 320, "rate_title", "Enjoying Teen Patti?",
                                [&rate] { rate.RemindMeLaterClick(); });
  // Translations can be longer than the English text, so the message may wrap inside its 680 by 70
  // area.
  LocalText(engine, panel, "Message", 300, 280, 680, 70, "rate_message",
            "Tell other players what you think: rate the game in the store.", 22, kCream)
      .Block()
      .SetWrap(true);
  // The three answers are 220 wide and start 240 apart, from 290 to 990.
  auto& yes = LocalButton(engine, panel, "btnRate", 290, 390, 220, 60, "btn_rate_now", "Rate Now");
  yes.onClick.AddListener([&rate] { rate.RateButtonClick(); });
  auto& later = LocalButton(engine, panel, "btnLater", 530, 390, 220, 60, "rate_later", "Later", kSecondary);
  later.onClick.AddListener([&rate] { rate.RemindMeLaterClick(); });
  auto& no =
      LocalButton(engine, panel, "btnNo", 770, 390, 220, 60, "btn_no_thanks", "No, Thanks", kSecondary);
  no.onClick.AddListener([&rate] { rate.NoClick(); });
  rate.panel = &panel;
  return rate;
}

}  // namespace lobbyui
