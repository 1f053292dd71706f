#pragma once
// The sign-in screens, built under a scene's canvas with stable object names for automation:
//   Canvas/LoginPanel/{txtPhone, btnLogin, btnFacebook, btnGuest, StatusText}
//   Canvas/SmsVerification/Panel/{txtCode, btnSubmit, btnResend, btnCancel}
//   Canvas/FacebookLogin/Panel/{txtAccount, btnOk, btnCancel}
//   Canvas/PhoneAuthDialog/Panel/{inputPhone, btnSubmit, btnClose}
//   Canvas/MergeAccountDialog/Panel/{btnConfirm, btnCancel}
//   Canvas/ConnectionError/Panel/{Message, btnRetry, btnClose}
// Every dialog's panel carries a BackKeyDialog: the back key closes it as its cancel or close button does.
#include "platform/engine/fwd.h"

class LoginInputController;
class MergeAccountDialog;
class PhoneAuthDialog;
class SmsVerification;
class ConnectionErrorDialog;
class SocialAccountDialog;

namespace authui {

LoginInputController& BuildLoginForm(engine::Engine& engine, engine::Object& canvas);
SmsVerification& BuildSmsPanel(engine::Engine& engine, engine::Object& canvas);
SocialAccountDialog& BuildSocialAccountDialog(engine::Engine& engine, engine::Object& canvas);
PhoneAuthDialog& BuildPhoneLinkDialog(engine::Engine& engine, engine::Object& canvas);
MergeAccountDialog& BuildMergeDialog(engine::Engine& engine, engine::Object& canvas);
// The message for a failed or lost connection, whose retry connects the signed-in user again.
ConnectionErrorDialog& BuildConnectionErrorDialog(engine::Engine& engine, engine::Object& canvas);

// The login scene's part: the form, the code panel, the social login dialog, the connection message and
// the authentication manager, which signs in a user kept from the last run at once.
LoginInputController& BuildLoginScreen(engine::Engine& engine, engine::Object& canvas);
// The lobby's part: the code panel, the social login dialog (for linking), the phone link dialog and the
// merge prompt.
void BuildLobbyAuthDialogs(engine::Engine& engine, engine::Object& canvas);

}  // namespace authui
