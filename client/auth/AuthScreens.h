#pragma once
// The sign-in screens, built under a scene's canvas with stable object names for automation:
//   Canvas/LoginPanel/{txtPhone, btnLogin, btnFacebook, btnGuest, StatusText}
//   Canvas/SmsVerification/Panel/{txtCode, btnSubmit}
//   Canvas/FacebookLogin/Panel/{txtAccount, btnOk, btnCancel}
//   Canvas/PhoneAuthDialog/Panel/{inputPhone, btnSubmit, btnClose}
//   Canvas/MergeAccountDialog/Panel/{btnConfirm, btnCancel}
#include "platform/engine/fwd.h"

class LoginInputController;
class MergeAccountDialog;
class PhoneAuthDialog;
class SmsVerification;
class SocialAccountDialog;

namespace authui {

LoginInputController& BuildLoginForm(engine::Engine& engine, engine::Object& canvas);
SmsVerification& BuildSmsPanel(engine::Engine& engine, engine::Object& canvas);
SocialAccountDialog& BuildSocialAccountDialog(engine::Engine& engine, engine::Object& canvas);
PhoneAuthDialog& BuildPhoneLinkDialog(engine::Engine& engine, engine::Object& canvas);
MergeAccountDialog& BuildMergeDialog(engine::Engine& engine, engine::Object& canvas);

// The login scene's part: the form, the code panel and the social login dialog, and the authentication
// manager, which signs in a user kept from the last run at once.
void BuildLoginScreen(engine::Engine& engine, engine::Object& canvas);
// The lobby's part: the code panel, the social login dialog (for linking), the phone link dialog and the
// merge prompt.
void BuildLobbyAuthDialogs(engine::Engine& engine, engine::Object& canvas);

}  // namespace authui
