#include "client/auth/AuthScreens.h"

#include <string>
#include <string_view>

#include "client/auth/AuthManager.h"
#include "client/auth/LoginInputController.h"
#include "client/auth/MergeAccountDialog.h"
#include "client/auth/PhoneAuthDialog.h"
#include "client/auth/SmsVerification.h"
#include "client/auth/SocialAccountDialog.h"
#include "client/services/screens/ScreenKit.h"
#include "platform/engine/Button.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Image.h"
#include "platform/engine/Label.h"
#include "platform/engine/TextInput.h"

namespace authui {
namespace {

using screenkit::Box;
using screenkit::kCream;
using screenkit::kFeltDark;
using screenkit::kGold;
using screenkit::kShade;
using screenkit::Placed;
using screenkit::Stretched;
using screenkit::Text;
using screenkit::TextButton;

constexpr engine::Color kField = engine::Color::Rgb(0xf6efd9);
constexpr engine::Color kInk = engine::Color::Rgb(0x1a1a1a);
constexpr engine::Color kFacebook = engine::Color::Rgb(0x4a6fb5);
constexpr engine::Color kGuest = engine::Color::Rgb(0xd8d0b8);

engine::TextInput& Field(engine::Engine& engine, engine::Object& parent, std::string_view name, float x,
                         float y, float w, float h, std::string_view placeholder, int limit) {
  engine::Image& box = Box(engine, parent, name, x, y, w, h, kField, 10);
  auto& input = box.GetObject().AddComponent<engine::TextInput>();
  input.Block().SetColor(kInk);
  input.Block().SetFontSize(26);
  input.Placeholder().SetFontSize(26);
  input.SetPlaceholder(placeholder);
  input.characterLimit = limit;
  return input;
}

// A shaded full-screen layer that blocks the screen under it, with a panel in the middle; returned
// hidden is the caller's business.
engine::Object& Modal(engine::Engine& engine, engine::Object& root, float w, float h,
                      std::string_view title) {
  engine::Object& panel = Stretched(engine, root, "Panel");
  panel.AddComponent<engine::CanvasGroup>().blocksInput = true;
  panel.AddComponent<engine::Image>().color = kShade;
  const float x = (1280 - w) / 2;
  const float y = (720 - h) / 2;
  Box(engine, panel, "Frame", x, y, w, h, kFeltDark, 24);
  Text(engine, panel, "Title", x, y + 20, w, 50, title, 32, kGold);
  return panel;
}

}  // namespace

LoginInputController& BuildLoginForm(engine::Engine& engine, engine::Object& canvas) {
  engine::Object& root = Placed(engine, canvas, "LoginPanel", 390, 400, 500, 300);
  auto& form = root.AddComponent<LoginInputController>();
  Text(engine, root, "Prefix", 0, 0, 80, 56, "+91", 28, kCream);
  form.userNameInput = &Field(engine, root, "txtPhone", 84, 0, 250, 56, "Mobile number", 20);
  form.loginButton = &TextButton(engine, root, "btnLogin", 344, 0, 156, 56, "Login");
  form.loginButton->onClick.AddListener([&form] { form.OnLoginClick(); });
  auto& facebook = TextButton(engine, root, "btnFacebook", 0, 76, 245, 56, "Facebook", kFacebook);
  facebook.onClick.AddListener([&form] { form.OnLoginWithFacebookClick(); });
  auto& guest = TextButton(engine, root, "btnGuest", 255, 76, 245, 56, "Play as guest", kGuest);
  guest.onClick.AddListener([&form] { form.OnLoginWithAnonymusClick(); });
  form.statusText = &Text(engine, root, "StatusText", 0, 146, 500, 64, "", 22, engine::Color::Rgb(0xff8a80));
  form.statusText->Block().SetWrap(true);
  return form;
}

SmsVerification& BuildSmsPanel(engine::Engine& engine, engine::Object& canvas) {
  engine::Object& root = Stretched(engine, canvas, "SmsVerification");
  auto& sms = root.AddComponent<SmsVerification>();
  engine::Object& panel = Modal(engine, root, 520, 280, "Enter the code");
  Text(engine, panel, "Hint", 380, 294, 520, 36, "We sent a 6-digit code by SMS.", 22);
  sms.codeInput = &Field(engine, panel, "txtCode", 490, 330, 300, 56, "Code", 6);
  sms.codeInput->digitsOnly = true;
  auto& submit = TextButton(engine, panel, "btnSubmit", 540, 410, 200, 56, "Verify");
  submit.onClick.AddListener([&sms] { sms.OnCodeSubmit(); });
  sms.panel = &panel;
  panel.SetActive(false);
  return sms;
}

SocialAccountDialog& BuildSocialAccountDialog(engine::Engine& engine, engine::Object& canvas) {
  engine::Object& root = Stretched(engine, canvas, "FacebookLogin");
  auto& dialog = root.AddComponent<SocialAccountDialog>();
  engine::Object& panel = Modal(engine, root, 560, 300, "Log in with Facebook");
  Text(engine, panel, "Hint", 360, 284, 560, 36, "Test account name", 22);
  dialog.nameInput = &Field(engine, panel, "txtAccount", 420, 320, 440, 56, "Name", 40);
  auto& ok = TextButton(engine, panel, "btnOk", 420, 400, 210, 56, "Log in", kFacebook);
  ok.onClick.AddListener([&dialog] { dialog.OnConfirm(); });
  auto& cancel = TextButton(engine, panel, "btnCancel", 650, 400, 210, 56, "Cancel", kGuest);
  cancel.onClick.AddListener([&dialog] { dialog.OnCancel(); });
  dialog.panel = &panel;
  panel.SetActive(false);
  return dialog;
}

PhoneAuthDialog& BuildPhoneLinkDialog(engine::Engine& engine, engine::Object& canvas) {
  engine::Object& root = Stretched(engine, canvas, "PhoneAuthDialog");
  auto& dialog = root.AddComponent<PhoneAuthDialog>();
  engine::Object& panel = Modal(engine, root, 560, 280, "Link your phone");
  Text(engine, panel, "Prefix", 380, 320, 70, 56, "+91", 28);
  dialog.inputPhone = &Field(engine, panel, "inputPhone", 450, 320, 330, 56, "Mobile number", 20);
  dialog.btnSubmit = &TextButton(engine, panel, "btnSubmit", 800, 320, 100, 56, "Link");
  dialog.btnSubmit->onClick.AddListener([&dialog] { dialog.OnLoginClick(); });
  auto& close = TextButton(engine, panel, "btnClose", 540, 400, 200, 56, "Close", kGuest);
  close.onClick.AddListener([&dialog] { dialog.Hide(); });
  dialog.panel = &panel;
  panel.SetActive(false);
  return dialog;
}

MergeAccountDialog& BuildMergeDialog(engine::Engine& engine, engine::Object& canvas) {
  engine::Object& root = Stretched(engine, canvas, "MergeAccountDialog");
  auto& dialog = root.AddComponent<MergeAccountDialog>();
  engine::Object& panel = Modal(engine, root, 600, 300, "Account already in use");
  Text(engine, panel, "Message", 370, 280, 540, 80,
       "This sign-in belongs to another account. Merge that account into this one?", 22)
      .Block()
      .SetWrap(true);
  auto& confirm = TextButton(engine, panel, "btnConfirm", 420, 400, 210, 56, "Merge");
  confirm.onClick.AddListener([&dialog] { dialog.OnConfirm(); });
  auto& cancel = TextButton(engine, panel, "btnCancel", 650, 400, 210, 56, "Cancel", kGuest);
  cancel.onClick.AddListener([&dialog] { dialog.OnCancel(); });
  dialog.panel = &panel;
  panel.SetActive(false);
  return dialog;
}

void BuildLoginScreen(engine::Engine& engine, engine::Object& canvas) {
  BuildLoginForm(engine, canvas);
  BuildSmsPanel(engine, canvas);
  BuildSocialAccountDialog(engine, canvas);
  AuthManager::Instance();
}

void BuildLobbyAuthDialogs(engine::Engine& engine, engine::Object& canvas) {
  BuildSmsPanel(engine, canvas);
  BuildSocialAccountDialog(engine, canvas);
  BuildPhoneLinkDialog(engine, canvas);
  BuildMergeDialog(engine, canvas);
  AuthManager::Instance();
}

}  // namespace authui
