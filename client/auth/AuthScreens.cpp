/*
 * Builds the sign-in panels in code under a scene's canvas and wires them to the components that
 * drive them. Each builder makes a root object, attaches its component there, hands it pointers to
 * the widgets it works with, and adds listeners that call back into it by reference. Dialog
 * builders put their visible part in a child panel from Modal and leave only that child inactive,
 * so the component's own object is not switched off. The last two functions assemble what the
 * login scene and the lobby need, and reach for AuthManager once the panels stand.
 */
#include "client/auth/AuthScreens.h"

#include <functional>
#include <string>
#include <string_view>

#include "client/auth/AuthManager.h"
#include "client/auth/LoginInputController.h"
#include "client/auth/MergeAccountDialog.h"
#include "client/auth/PhoneAuthDialog.h"
#include "client/auth/SmsVerification.h"
#include "client/auth/SocialAccountDialog.h"
#include "client/net/ConnectionErrorDialog.h"
#include "client/services/language/LanguageManager.h"
#include "client/services/screens/BackKeyDialog.h"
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
using screenkit::LocalButton;
using screenkit::LocalText;
using screenkit::Placed;
using screenkit::Stretched;
using screenkit::Text;
using screenkit::TextButton;

constexpr engine::Color kField = engine::Color::Rgb(0xf6efd9);
constexpr engine::Color kInk = engine::Color::Rgb(0x1a1a1a);
// Used for the Facebook button on the form and for the confirming button of the social dialog, so
// the two match.
constexpr engine::Color kFacebook = engine::Color::Rgb(0x4a6fb5);
// Also the colour of the cancel and close buttons in the dialogs; changing it for the guest button
// recolours those too.
constexpr engine::Color kGuest = engine::Color::Rgb(0xd8d0b8);

// A field whose placeholder is the language list's `key`.
engine::TextInput& Field(engine::Engine& engine, engine::Object& parent, std::string_view name, float x,
                         float y, float w, float h, std::string_view key, std::string_view placeholder,
                         int limit) {
  // The input sits on the same object as its background image, so the name given here is the one
  // automation finds the field by.
  engine::Image& box = Box(engine, parent, name, x, y, w, h, kField, 10);
  auto& input = box.GetObject().AddComponent<engine::TextInput>();
  input.Block().SetColor(kInk);
  input.Block().SetFontSize(26);
  input.Placeholder().SetFontSize(26);
  // The language list's text starts with its font switch: a tag, read as one.
  input.Placeholder().SetRichText(true);
  input.SetPlaceholder(LanguageManager::GetString(key, placeholder));
  // Callers pass the limit that suits the content: LoginInputController::kPhoneDigits for phone
  // numbers, 6 for the SMS code and 40 for an account name.
  input.characterLimit = limit;
  return input;
}

// A shaded full-screen layer that blocks the screen under it, with a panel in the middle, closed by the
// back key with `close`; returned hidden is the caller's business.
engine::Object& Modal(engine::Engine& engine, engine::Object& root, float w, float h,
                      std::string_view titleKey, std::string_view title, std::function<void()> close) {
  // This full-screen layer is what the caller gets back, not the frame drawn inside it. Widgets
  // added to it are therefore placed in screen coordinates and do not move along when the frame's
  // size is changed.
  engine::Object& panel = Stretched(engine, root, "Panel");
  panel.AddComponent<engine::CanvasGroup>().blocksInput = true;
  panel.AddComponent<engine::Image>().color = kShade;
  panel.AddComponent<BackKeyDialog>().close = std::move(close);
  // Centres the frame on a 1280 by 720 layout. The SMS panel's 640 by 300 gives x = 320 and y =
  // 210, so its title covers y 230 to 280 and the hint placed at 284 comes just under it.
  const float x = (1280 - w) / 2;
  const float y = (720 - h) / 2;
  Box(engine, panel, "Frame", x, y, w, h, kFeltDark, 24);
  LocalText(engine, panel, "Title", x, y + 20, w, 50, titleKey, title, 32, kGold);
  return panel;
}

}  // namespace

// Unlike the dialogs, the form has no separate panel and is left visible. Its children are placed
// relative to the 500-wide root, which x = 390 centres on the screen; both rows fill that width,
// as in 344 + 156 and 255 + 245.
LoginInputController& BuildLoginForm(engine::Engine& engine, engine::Object& canvas) {
  engine::Object& root = Placed(engine, canvas, "LoginPanel", 390, 400, 500, 300);
  auto& form = root.AddComponent<LoginInputController>();
  // Only a caption: the field holds the number without the prefix, and the controller passes it
  // through phone::WithCountryPrefix when it asks for the code.
  Text(engine, root, "Prefix", 0, 0, 80, 56, "+91", 28, kCream);
  form.userNameInput = &Field(engine, root, "txtPhone", 84, 0, 250, 56, "hint_phone_number", "Mobile number",
                              LoginInputController::kPhoneDigits);
  form.userNameInput->digitsOnly = true;
  // Submitting from the field does not pass through the button, so it goes to OnSubmit, which
  // first checks that the button is usable; the button's own click can call OnLoginClick directly.
  form.userNameInput->onSubmit.AddListener([&form](const std::string&) { form.OnSubmit(); });
  form.loginButton = &LocalButton(engine, root, "btnLogin", 344, 0, 156, 56, "btn_login", "Login");
  form.loginButton->onClick.AddListener([&form] { form.OnLoginClick(); });
  auto& facebook =
      LocalButton(engine, root, "btnFacebook", 0, 76, 245, 56, "label_facebook", "Facebook", kFacebook);
  facebook.onClick.AddListener([&form] { form.OnLoginWithFacebookClick(); });
  auto& guest =
      LocalButton(engine, root, "btnGuest", 255, 76, 245, 56, "btn_login_guest", "Play as guest", kGuest);
  guest.onClick.AddListener([&form] { form.OnLoginWithAnonymusClick(); });
  // Starts empty and is filled from StatusLine, which can produce two messages on separate lines,
  // hence the taller box and the wrapping.
  form.statusText = &Text(engine, root, "StatusText", 0, 146, 500, 64, "", 22, engine::Color::Rgb(0xff8a80));
  form.statusText->Block().SetWrap(true);
  return form;
}

// The component is added before the panel because the back key's callback needs a reference to it.
// Closing by that key and by the cancel button both end in OnCancel, so a verification is given up
// the same way whichever is used.
SmsVerification& BuildSmsPanel(engine::Engine& engine, engine::Object& canvas) {
  engine::Object& root = Stretched(engine, canvas, "SmsVerification");
  auto& sms = root.AddComponent<SmsVerification>();
  engine::Object& panel =
      Modal(engine, root, 640, 300, "title_verify_phone", "Enter the code", [&sms] { sms.OnCancel(); });
  LocalText(engine, panel, "Hint", 320, 284, 640, 36, "msg_enter_sms_code", "We sent a code by SMS.", 22);
  sms.codeInput = &Field(engine, panel, "txtCode", 490, 326, 300, 56, "hint_code", "Code", 6);
  sms.codeInput->digitsOnly = true;
  sms.codeInput->onSubmit.AddListener([&sms](const std::string&) { sms.OnCodeSubmit(); });
  // The three buttons share the frame that spans x 320 to 960: 340 to 530, 545 to 735 and 750 to
  // 940, with 15 between them and 20 at either edge. A wider caption has to be fitted into that
  // budget.
  auto& submit = LocalButton(engine, panel, "btnSubmit", 340, 410, 190, 56, "btn_submit", "Verify");
  submit.onClick.AddListener([&sms] { sms.OnCodeSubmit(); });
  sms.resendButton =
      &LocalButton(engine, panel, "btnResend", 545, 410, 190, 56, "btn_resend_code", "Resend code");
  sms.resendButton->onClick.AddListener([&sms] { sms.OnResend(); });
  // Relies on LocalButton keeping its label in a child named "Text". The result is used without a
  // check, so that name must stay in step with screenkit.
  sms.resendCaption = sms.resendButton->GetObject().Find("Text")->GetComponent<engine::Label>();
  auto& cancel = LocalButton(engine, panel, "btnCancel", 750, 410, 190, 56, "btn_cancel", "Cancel", kGuest);
  cancel.onClick.AddListener([&sms] { sms.OnCancel(); });
  sms.panel = &panel;
  panel.SetActive(false);
  return sms;
}

// The Facebook name dialog, used for signing in and for linking. The frame spans x 360 to 920, and
// the field and the two buttons line up between 420 and 860.
SocialAccountDialog& BuildSocialAccountDialog(engine::Engine& engine, engine::Object& canvas) {
  engine::Object& root = Stretched(engine, canvas, "FacebookLogin");
  auto& dialog = root.AddComponent<SocialAccountDialog>();
  engine::Object& panel = Modal(engine, root, 560, 300, "btn_login_facebook", "Log in with Facebook",
                                [&dialog] { dialog.OnCancel(); });
  LocalText(engine, panel, "Hint", 360, 284, 560, 36, "hint_social_account", "Test account name", 22);
  dialog.nameInput = &Field(engine, panel, "txtAccount", 420, 320, 440, 56, "hint_account_name", "Name", 40);
  auto& ok = LocalButton(engine, panel, "btnOk", 420, 400, 210, 56, "btn_log_in", "Log in", kFacebook);
  ok.onClick.AddListener([&dialog] { dialog.OnConfirm(); });
  auto& cancel = LocalButton(engine, panel, "btnCancel", 650, 400, 210, 56, "btn_cancel", "Cancel", kGuest);
  cancel.onClick.AddListener([&dialog] { dialog.OnCancel(); });
  dialog.panel = &panel;
  panel.SetActive(false);
  return dialog;
}

// Here the back key and the close button just hide the dialog; unlike the code panel, this one has
// only collected a number and has its own Hide for that.
PhoneAuthDialog& BuildPhoneLinkDialog(engine::Engine& engine, engine::Object& canvas) {
  engine::Object& root = Stretched(engine, canvas, "PhoneAuthDialog");
  auto& dialog = root.AddComponent<PhoneAuthDialog>();
  engine::Object& panel =
      Modal(engine, root, 560, 280, "title_link_phone", "Link your phone", [&dialog] { dialog.Hide(); });
  Text(engine, panel, "Prefix", 380, 320, 70, 56, "+91", 28);
  dialog.inputPhone = &Field(engine, panel, "inputPhone", 450, 320, 330, 56, "hint_phone_number",
                             "Mobile number", LoginInputController::kPhoneDigits);
  dialog.inputPhone->digitsOnly = true;
  // The listener is added before the button exists, so it reads btnSubmit through the dialog each
  // time instead of capturing it. The Interactable check keeps the keyboard from submitting while
  // the button is disabled.
  dialog.inputPhone->onSubmit.AddListener([&dialog](const std::string&) {
    if (dialog.btnSubmit != nullptr && dialog.btnSubmit->Interactable()) dialog.OnLoginClick();
  });
  dialog.btnSubmit = &LocalButton(engine, panel, "btnSubmit", 800, 320, 100, 56, "btn_link", "Link");
  dialog.btnSubmit->onClick.AddListener([&dialog] { dialog.OnLoginClick(); });
  auto& close = LocalButton(engine, panel, "btnClose", 540, 400, 200, 56, "btn_close", "Close", kGuest);
  close.onClick.AddListener([&dialog] { dialog.Hide(); });
  dialog.panel = &panel;
  panel.SetActive(false);
  return dialog;
}

// Asks whether to merge when a credential being linked belongs to another account. The back key
// counts as a refusal, so only the confirm button can reach OnConfirm.
MergeAccountDialog& BuildMergeDialog(engine::Engine& engine, engine::Object& canvas) {
  engine::Object& root = Stretched(engine, canvas, "MergeAccountDialog");
  auto& dialog = root.AddComponent<MergeAccountDialog>();
  engine::Object& panel = Modal(engine, root, 600, 300, "title_merge_account", "Account already in use",
                                [&dialog] { dialog.OnCancel(); });
  // The sentence is too long for one line of the 540-wide box, so wrapping is turned on through
  // the label's text block.
  LocalText(engine, panel, "Message", 370, 280, 540, 80, "msg_merge_account",
            "This sign-in belongs to another account. Merge that account into this one?", 22)
      .Block()
      .SetWrap(true);
  auto& confirm = LocalButton(engine, panel, "btnConfirm", 420, 400, 210, 56, "btn_merge", "Merge");
  confirm.onClick.AddListener([&dialog] { dialog.OnConfirm(); });
  auto& cancel = LocalButton(engine, panel, "btnCancel", 650, 400, 210, 56, "btn_cancel", "Cancel", kGuest);
  cancel.onClick.AddListener([&dialog] { dialog.OnCancel(); });
  dialog.panel = &panel;
  panel.SetActive(false);
  return dialog;
}

ConnectionErrorDialog& BuildConnectionErrorDialog(engine::Engine& engine, engine::Object& canvas) {
  engine::Object& root = Stretched(engine, canvas, "ConnectionError");
  auto& dialog = root.AddComponent<ConnectionErrorDialog>();
  engine::Object& panel = Modal(engine, root, 640, 320, "title_connection_error", "No connection to the game",
                                [&dialog] { dialog.Hide(); });
  // Has no language key, unlike the title: the text varies with the failure, so the dialog keeps
  // the label to fill in later.
  dialog.message = &Text(engine, panel, "Message", 350, 270, 580, 130, "", 24);
  dialog.message->Block().SetWrap(true);
  dialog.retryButton = &LocalButton(engine, panel, "btnRetry", 420, 420, 210, 56, "btn_retry", "Retry");
  dialog.retryButton->onClick.AddListener([&dialog] { dialog.OnRetry(); });
  dialog.closeButton =
      &LocalButton(engine, panel, "btnClose", 650, 420, 210, 56, "btn_close", "Close", kGuest);
  dialog.closeButton->onClick.AddListener([&dialog] { dialog.Hide(); });
  // The retry connects the user who is still signed in; without one the form is the way back.
  dialog.retry = [] {
    // Both objects are looked up when retry runs, so the callback holds no pointer that a scene
    // change could leave stale. A missing manager and a false from Reconnect end alike, with the
    // login button usable again. After a true the button is left alone, because the connection
    // service's hook restores it when the attempt ends.
    AuthManager* auth = AuthManager::Instance();
    if (auth == nullptr || !auth->Reconnect()) {
      if (LoginInputController::Instance != nullptr) LoginInputController::Instance->EnableLogin();
    }
  };
  dialog.panel = &panel;
  panel.SetActive(false);
  return dialog;
}

LoginInputController& BuildLoginScreen(engine::Engine& engine, engine::Object& canvas) {
  LoginInputController& form = BuildLoginForm(engine, canvas);
  BuildSmsPanel(engine, canvas);
  BuildSocialAccountDialog(engine, canvas);
  BuildConnectionErrorDialog(engine, canvas);
  // Called for its effect, with the result dropped. It comes last because the manager signs in a
  // user kept from the last run at once, and the panels should be there by then.
  AuthManager::Instance();
  return form;
}

// Builds its own code panel and social dialog, since those of the login scene hang under a
// different canvas. There is no login form here, so these dialogs serve linking and merging for a
// user already signed in.
void BuildLobbyAuthDialogs(engine::Engine& engine, engine::Object& canvas) {
  BuildSmsPanel(engine, canvas);
  BuildSocialAccountDialog(engine, canvas);
  BuildPhoneLinkDialog(engine, canvas);
  BuildMergeDialog(engine, canvas);
  AuthManager::Instance();
}

}  // namespace authui
