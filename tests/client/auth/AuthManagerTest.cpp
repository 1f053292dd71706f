/*
 * Runs the login and lobby screens against an identity service and a game server, with taps, typed
 * text and injected keys as input. A test advances frames until a log line, toast, panel or scene
 * appears, then compares the client's signed-in user with the name the game server knows it by.
 * Log lines pile up during a test, so a step that repeats takes a count first and waits for it to
 * grow. Sign-in codes are fetched by the normalised number, and tokens that pass through the
 * checks are gathered in secrets. Settings such as the retrieval wait or development mode have to
 * be in place before the tap that uses them.
 */
#include "client/auth/AuthManager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <future>
#include <optional>
#include <thread>

#include "client/auth/AuthScreens.h"
#include "client/auth/MergeAccountDialog.h"
#include "client/auth/PhoneAuthDialog.h"
#include "client/auth/SmsVerification.h"
#include "client/net/InternetConnectivityChecker.h"
#include "client/net/NetworkEntityService.h"
#include "client/net/NetworkExtension.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Preferences.h"
#include "platform/identity/OutboxSmsRetriever.h"
#include "platform/identity/PhoneAuthProvider.h"
#include "platform/netlib/ServerEvent.h"
#include "platform/social/SocialSdk.h"
#include "tests/client/auth/AuthFixture.h"

namespace authtest {
namespace {

// The form takes the ten digits of kTyped and the preference keeps them that way, while the code
// goes out to kNormalised, the same digits behind +91. Looking a code up therefore needs the
// second form.
constexpr const char* kTyped = "9876543210";
constexpr const char* kNormalised = "+919876543210";

class AuthManagerTest : public AuthFixture {
 protected:
  // The guest button, all the way to the lobby; returns the identity user id.
  std::string GuestToLobby() {
    Click("Canvas/LoginPanel/btnGuest");
    // This is an EXPECT because GoogleTest's fatal assertions work only in functions that return
    // void. A guest who never arrives is reported here and the helper still returns.
    EXPECT_TRUE(FramesUntil([&] { return InLobby(); })) << "the guest reached the lobby";
    Frames(2);  // the lobby's controller starts (and takes over the audio players) in the next frame
    // With nobody signed in the result is an empty string, so a caller that needs the id has to
    // check it.
    return CurrentUser() ? CurrentUser()->UserId() : "";
  }

  // A phone verification through the form with a short automatic-retrieval wait, up to the code panel.
  void SendCodeFromForm(const std::string& typed) {
    // The wait has to be shortened before the click, because the click starts the verification. No
    // retriever is set by this helper, so the wait is expected to run out.
    auth->phoneAuthTimeoutMs = 200;
    // A test may send more than one code. On a second call the log already holds one time-out
    // line, so the wait below looks for a second one instead of passing at once on the first.
    const int before = LoggedCount("Phone Auth, auto-verification timed out");
    Type("Canvas/LoginPanel/txtPhone", typed);
    Click("Canvas/LoginPanel/btnLogin");
    // A failed ASSERT in a helper leaves only the helper; the calling test goes on and fails at
    // its next step.
    ASSERT_TRUE(FramesUntil([&] { return LoggedCount("Phone Auth, auto-verification timed out") > before; }));
  }

  // The lobby's dialogs on the Dashboard canvas, as its scene builder adds them.

  // Facebook's login dialog, answered with an account name (or cancelled with none).
  void AnswerFacebook(const std::optional<std::string>& name, const std::string& root) {
    ASSERT_TRUE(FramesUntil([&] { return Shown(root + "/Panel"); })) << "the social login dialog opened";
    // An absent name means cancel. An empty string is still a name: it would be typed and
    // confirmed with OK.
    if (name) {
      Type(root + "/Panel/txtAccount", *name);
      Click(root + "/Panel/btnOk");
    } else {
      Click(root + "/Panel/btnCancel");
    }
  }

  // The button is looked up on every call, so the reference belongs to the scene loaded at that
  // moment and should not be kept across a scene load or Restart.
  engine::Button& LoginButton() {
    return *Find("Canvas/LoginPanel/btnLogin")->GetComponent<engine::Button>();
  }
  engine::Button& ResendButton() {
    return *Find("Canvas/SmsVerification/Panel/btnResend")->GetComponent<engine::Button>();
  }
  void PressBack() {
    eng->GetInput().InjectKey(SDLK_ESCAPE);
    // One frame has to pass for the injected key to be handled before the test looks at the
    // result.
    Frames(1);
  }

  void RememberTokens(const std::vector<Received>& commands) {
    for (const auto& c : commands) {
      // Commands that carry no token are passed over, so a mixed list can be handed in.
      if (const std::string* token = c.params->FindUtfString("token")) secrets.push_back(*token);
    }
  }
};

TEST_F(AuthManagerTest, AGuestSignInReachesTheLobbyAsTheIdentityUser) {
  // These checks come before the first tap: the dependency check, the second app and the data
  // collection line all belong to start-up, not to signing in.
  EXPECT_EQ(auth->dependencyStatus(), platform::identity::DependencyStatus::Available);
  ASSERT_NE(auth->otherAuth(), nullptr) << "the LinkAuth app exists";
  EXPECT_EQ(auth->otherAuth()->GetApp().Name(), "LinkAuth");
  EXPECT_TRUE(Logged("Enabling data collection."));

  const std::string userId = GuestToLobby();
  ASSERT_FALSE(userId.empty());
  EXPECT_EQ(ServerUserName(), userId) << "the zone login checked the ID token and named the user by it";
  EXPECT_TRUE(Logged("Signed in " + userId));
  EXPECT_TRUE(Logged("Sign-in completed"));
  EXPECT_TRUE(Logged(" signed in"));
  // Outgoing commands get their token from this provider, so the sign-in must have registered
  // AuthManager there.
  EXPECT_EQ(NetworkEntityService::singleton().tokenProvider(), auth);
}

TEST_F(AuthManagerTest, CommandsCarryTheSignedInUsersToken) {
  const std::string userId = GuestToLobby();
  // The command has to go out through the contexts this fixture holds, so the test waits until the
  // entity service works on them before it creates the message.
  ASSERT_TRUE(FramesUntil([&] { return NetworkEntityService::singleton().contexts() == contexts; }));
  NetworkEntityService::singleton().CreateObjectMessageEntity(CommandType::FetchPreference, nullptr,
                                                              std::string(NetworkExtension::kLobby));
  ASSERT_TRUE(FramesUntil([&] { return !ReceivedCommands("control.fetch_preference").empty(); }));
  const auto sent = ReceivedCommands("control.fetch_preference");
  RememberTokens(sent);
  const std::string* token = sent.front().params->FindUtfString("token");
  ASSERT_NE(token, nullptr);
  // The token is taken from what the server received and checked with the identity service's own
  // verifier, so this covers the whole way out and not only what the client believes it sent.
  const auto check = identity->Verifier().Verify(*token);
  ASSERT_TRUE(check.ok) << check.error;
  EXPECT_EQ(check.UserId(), userId);

  // The form the outgoing pipeline uses; a cached token may answer at once, on this thread.
  std::promise<std::optional<std::string>> answer;
  auth->TokenAsync(false, [&](std::optional<std::string> t) { answer.set_value(t); });
  // Fetching the future after the call is fine even if the callback has already run, since the
  // promise keeps the value until it is asked for.
  auto future = answer.get_future();
  // No frames run during this wait, so the answer must not depend on the frame loop; if it did,
  // the five seconds would pass and the test would fail here.
  ASSERT_EQ(future.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  const std::optional<std::string> value = future.get();
  ASSERT_TRUE(value.has_value());
  secrets.push_back(*value);
  EXPECT_TRUE(identity->Verifier().Verify(*value).ok);
}

TEST_F(AuthManagerTest, APhoneSignInWithTheCodeFromTheOutbox) {
  SendCodeFromForm(kTyped);
  EXPECT_TRUE(Logged("Phone Auth, code sent"));
  EXPECT_EQ(eng->Prefs().GetString("userName"), kTyped) << "stored as typed";
  // The button stays locked while a code is outstanding, so a second tap cannot start another
  // verification beside the first.
  EXPECT_FALSE(Find("Canvas/LoginPanel/btnLogin")->GetComponent<engine::Button>()->interactable);
  EXPECT_TRUE(Shown("Canvas/SmsVerification/Panel")) << "the code panel stays open after the time-out";
  EXPECT_FALSE(Shown("Canvas/Loading/Overlay"));

  const std::string code = CodeSentTo(kNormalised);
  ASSERT_EQ(code.size(), 6u);
  Type("Canvas/SmsVerification/Panel/txtCode", code);
  Click("Canvas/SmsVerification/Panel/btnSubmit");
  ASSERT_TRUE(FramesUntil([&] { return InLobby(); }));
  ASSERT_TRUE(CurrentUser());
  EXPECT_EQ(ServerUserName(), CurrentUser()->UserId());
  // A user can have several providers, so the whole list is searched for the phone entry rather
  // than only its first element.
  bool hasPhone = false;
  for (const auto& p : CurrentUser()->ProviderData())
    hasPhone = hasPhone || p.providerId == "phone";
  EXPECT_TRUE(hasPhone);
}

TEST_F(AuthManagerTest, AnSmsReadOnTheDeviceSignsInWithoutTyping) {
  // The retriever must be set before the click. It reads the outbox file the service writes its
  // messages to, which stands in for a phone reading its own SMS. The wait is not shortened here,
  // so that the code can be found before the time-out.
  auth->auth()->SetSmsRetriever(
      std::make_shared<platform::identity::OutboxSmsRetriever>(identity->SmsOutboxFile()));
  Type("Canvas/LoginPanel/txtPhone", kTyped);
  Click("Canvas/LoginPanel/btnLogin");
  ASSERT_TRUE(FramesUntil([&] { return InLobby(); }));
  EXPECT_TRUE(Logged("Phone Auth, auto-verification completed"));
  EXPECT_FALSE(Logged("Phone Auth, auto-verification timed out"));
  EXPECT_EQ(ServerUserName(), CurrentUser()->UserId());
  CodeSentTo(kNormalised);
}

TEST_F(AuthManagerTest, AWrongOrEmptyCodeSignsNobodyIn) {
  SendCodeFromForm(kTyped);
  // An empty code is turned down by the panel itself, which stays open, so the next code can be
  // typed without a new SMS.
  Type("Canvas/SmsVerification/Panel/txtCode", "");
  Click("Canvas/SmsVerification/Panel/btnSubmit");
  EXPECT_EQ(ToastText(), "Enter code!!");

  const std::string right = CodeSentTo(kNormalised);
  // The wrong code must differ from the right one in every run: it is 000000 unless that happens
  // to be the real code, and then 111111.
  const std::string wrong = right == "000000" ? "111111" : "000000";
  Type("Canvas/SmsVerification/Panel/txtCode", wrong);
  Click("Canvas/SmsVerification/Panel/btnSubmit");
  ASSERT_TRUE(FramesUntil([&] { return Logged("Sign-in encountered an error."); }));
  EXPECT_EQ(ToastText(), "The code was wrong. Tap Login for a new one.") << "the reason, not only the log";
  EXPECT_TRUE(Logged("InvalidVerificationCode: ")) << "each error is named by its code";
  EXPECT_FALSE(Shown("Canvas/SmsVerification/Panel"));
  EXPECT_FALSE(Shown("Canvas/Loading/Overlay"));
  // Nothing announces that a sign-in did not happen, so some frames are given for a late success
  // to show before the user and the scene are checked.
  SettleFrames(12);
  EXPECT_FALSE(CurrentUser());
  EXPECT_EQ(eng->ActiveSceneName(), scenes::kLogin);

  // The form is usable again: a second attempt with the right code signs in.
  ASSERT_TRUE(LoginButton().interactable);
  // The failed attempt closed the panel, so the second one needs a new code; the first code is not
  // tried again.
  SendCodeFromForm(kTyped);
  Type("Canvas/SmsVerification/Panel/txtCode", CodeSentTo(kNormalised));
  Click("Canvas/SmsVerification/Panel/btnSubmit");
  EXPECT_TRUE(FramesUntil([&] { return InLobby(); }));
}

TEST_F(AuthManagerTest, TheLoginFormChecksItsInputBeforeSendingAnSms) {
  Type("Canvas/LoginPanel/txtPhone", "");
  Click("Canvas/LoginPanel/btnLogin");
  EXPECT_EQ(ToastText(), "Enter username..");
  // The empty field is refused before the form locks itself, so the button never needs to be
  // freed.
  EXPECT_TRUE(Find("Canvas/LoginPanel/btnLogin")->GetComponent<engine::Button>()->interactable);
  EXPECT_FALSE(Shown("Canvas/SmsVerification/Panel"));

  // The field keeps digits only, at most ten; a number the service refuses says so and frees the form.
  auth->phoneAuthTimeoutMs = 200;
  // The digits of this text are 987654321099, twelve of them. The letters and the space are
  // dropped and the rest is cut after ten, which leaves 9876543210.
  Type("Canvas/LoginPanel/txtPhone", "98765abc 4321099");
  EXPECT_EQ(Find("Canvas/LoginPanel/txtPhone")->GetComponent<engine::TextInput>()->GetText(), "9876543210");
  Type("Canvas/LoginPanel/txtPhone", "12");
  Click("Canvas/LoginPanel/btnLogin");
  // Two digits pass the form's own check, so the number is already stored when the service refuses
  // it. The refusal arrives later, and only then is the form freed.
  EXPECT_EQ(eng->Prefs().GetString("userName"), "12");
  ASSERT_TRUE(FramesUntil([&] { return Logged("Phone Auth, verification failed: "); }));
  EXPECT_EQ(ToastText(), "This mobile number is not valid.");
  EXPECT_FALSE(Shown("Canvas/SmsVerification/Panel"));
  EXPECT_FALSE(Shown("Canvas/Loading/Overlay"));
  EXPECT_TRUE(LoginButton().interactable);
}

TEST_F(AuthManagerTest, WithLocationServicesOffTheLoginButtonDoesNothing) {
  InternetConnectivityChecker::Instance->isLocation = false;
  Type("Canvas/LoginPanel/txtPhone", kTyped);
  Click("Canvas/LoginPanel/btnLogin");
  // A button that does nothing gives no event to wait for, so a few frames run first to let an
  // unwanted reaction appear.
  SettleFrames(6);
  // The missing preference shows that the location check comes before the number is stored, not
  // merely before the SMS is sent.
  EXPECT_FALSE(eng->Prefs().HasKey("userName"));
  EXPECT_FALSE(Shown("Canvas/SmsVerification/Panel"));
  EXPECT_FALSE(Shown("Canvas/Loading/Overlay"));
  EXPECT_TRUE(Find("Canvas/LoginPanel/btnLogin")->GetComponent<engine::Button>()->interactable);
  InternetConnectivityChecker::Instance->isLocation = true;
}

TEST_F(AuthManagerTest, ThePhoneLinkDialogChecksItsInput) {
  GuestToLobby();
  PhoneAuthDialog::Instance->Show();
  Click("Canvas/PhoneAuthDialog/Panel/btnSubmit");
  EXPECT_EQ(ToastText(), "Enter number..");
  EXPECT_TRUE(Find("Canvas/PhoneAuthDialog/Panel/btnSubmit")->GetComponent<engine::Button>()->interactable);

  ::IdentitySettings s = ::IdentitySettings::Current();
  // In development mode the link dialog refuses the number. The refusal comes after the number is
  // stored, which is why the preference below holds 98765 although nothing is sent.
  s.developmentMode = true;
  ::IdentitySettings::Set(s);
  Type("Canvas/PhoneAuthDialog/Panel/inputPhone", "98765 abc");
  Click("Canvas/PhoneAuthDialog/Panel/btnSubmit");
  EXPECT_EQ(ToastText(), "Not compatible...");
  EXPECT_EQ(eng->Prefs().GetString("userName"), "98765") << "the field keeps digits only";
  EXPECT_FALSE(auth->isLinkAccount()) << "nothing was sent";
}

TEST_F(AuthManagerTest, TheBackKeyClosesTheOpenDialogFirstAndThenQuits) {
  SendCodeFromForm(kTyped);
  ASSERT_TRUE(Shown("Canvas/SmsVerification/Panel"));
  PressBack();
  EXPECT_FALSE(eng->Quitting());
  EXPECT_FALSE(Shown("Canvas/SmsVerification/Panel")) << "the back key cancelled the code panel";
  EXPECT_TRUE(LoginButton().interactable);
  // With the code panel gone there is no dialog left to take the key, so the same key now ends the
  // program.
  PressBack();
  EXPECT_TRUE(eng->Quitting());
  CodeSentTo(kNormalised);
}

TEST_F(AuthManagerTest, InTheLobbyTheBackKeyClosesTheDialogsOpenedLastFirstAndThenQuits) {
  GuestToLobby();
  // The order of these two calls is what the test is about: the merge dialog is shown second and
  // so closes first, the phone dialog takes the second press, and the third press quits.
  PhoneAuthDialog::Instance->Show();
  MergeAccountDialog::Instance->Show();
  PressBack();
  EXPECT_FALSE(Shown("Canvas/MergeAccountDialog/Panel")) << "the one opened last";
  EXPECT_TRUE(Shown("Canvas/PhoneAuthDialog/Panel"));
  PressBack();
  EXPECT_FALSE(Shown("Canvas/PhoneAuthDialog/Panel"));
  EXPECT_FALSE(eng->Quitting());
  PressBack();
  EXPECT_TRUE(eng->Quitting());
}

TEST_F(AuthManagerTest, EnterInTheNumberFieldSubmitsTheForm) {
  auth->phoneAuthTimeoutMs = 200;
  Type("Canvas/LoginPanel/txtPhone", kTyped);
  auto* field = Find("Canvas/LoginPanel/txtPhone")->GetComponent<engine::TextInput>();
  // The field needs the focus before Return is injected, since the key goes to the focused input.
  eng->GetInput().SetFocus(field);
  eng->GetInput().InjectKey(SDLK_RETURN);
  ASSERT_TRUE(FramesUntil([&] { return Logged("Phone Auth, code sent"); }));
  EXPECT_FALSE(LoginButton().interactable);
  CodeSentTo(kNormalised);
}

TEST_F(AuthManagerTest, TheCodePanelResendsAfterAWaitAndCancelFreesTheForm) {
  SendCodeFromForm(kTyped);
  const std::string first = CodeSentTo(kNormalised);
  EXPECT_FALSE(ResendButton().interactable) << "a new code is offered only after a wait";
  // The extra tenth of a second takes the clock clearly past the wait, so rounding in the frame
  // times cannot leave the button locked.
  Seconds(SmsVerification::kResendWaitSeconds + 0.1f);
  ASSERT_TRUE(ResendButton().interactable);
  Click("Canvas/SmsVerification/Panel/btnResend");
  // The first code has already logged this line once, so only a count of two proves that the
  // resend went through.
  ASSERT_TRUE(FramesUntil([&] { return LoggedCount("Phone Auth, code sent") == 2; }));
  const std::string second = CodeSentTo(kNormalised);
  ASSERT_NE(second, first);
  EXPECT_FALSE(ResendButton().interactable);

  // Cancelled, the late answers of the verification change nothing and the form is usable again.
  Click("Canvas/SmsVerification/Panel/btnCancel");
  EXPECT_FALSE(Shown("Canvas/SmsVerification/Panel"));
  EXPECT_TRUE(LoginButton().interactable);
  // The resent code's automatic retrieval may still be running when the panel is cancelled. These
  // frames let its answers arrive, to show that they do not open the panel again.
  SettleFrames(24);
  EXPECT_FALSE(Shown("Canvas/SmsVerification/Panel"));

  // The service's own limits: after a number's first codes of the hour the next waits a while after the
  // last one, and the form says how long, in seconds.
  SendCodeFromForm(kTyped);
  CodeSentTo(kNormalised);
  Click("Canvas/SmsVerification/Panel/btnCancel");
  Click("Canvas/LoginPanel/btnLogin");
  ASSERT_TRUE(FramesUntil([&] { return Logged("Phone Auth, verification failed: "); }));
  const std::string refused = ToastText();
  // The number of seconds depends on the timing of the run, so only the text around it is
  // compared: rfind from position 0 tests the beginning, and the last nine characters are "
  // seconds." with its leading space.
  EXPECT_EQ(refused.rfind("Too many attempts, try again in ", 0), 0u) << refused;
  EXPECT_EQ(refused.substr(refused.size() - 9), " seconds.") << refused;
  EXPECT_TRUE(LoginButton().interactable);
}

TEST_F(AuthManagerTest, WithTheSignInServiceDownTheFormSaysSoAndStaysUsable) {
  // The service stops before anything is requested, so both ways of signing in meet the same dead
  // connection.
  identity->Stop();
  Type("Canvas/LoginPanel/txtPhone", kTyped);
  Click("Canvas/LoginPanel/btnLogin");
  ASSERT_TRUE(FramesUntil([&] { return Logged("Phone Auth, verification failed: "); }));
  EXPECT_EQ(ToastText(), "No connection to the sign-in service.");
  EXPECT_TRUE(LoginButton().interactable);
  EXPECT_FALSE(Shown("Canvas/Loading/Overlay"));

  Click("Canvas/LoginPanel/btnGuest");
  // The toast has the same text as the one from the phone attempt, so it is this log line that
  // shows the guest sign-in failed as well.
  ASSERT_TRUE(FramesUntil([&] { return Logged("Sign-in encountered an error."); }));
  EXPECT_EQ(ToastText(), "No connection to the sign-in service.");
}

TEST_F(AuthManagerTest, AGameServerThatCannotBeReachedIsShownAndRetryConnects) {
  // Only the game server is stopped. The guest still gets an identity user, and the failure comes
  // from the connection made after it.
  game->Stop();
  Click("Canvas/LoginPanel/btnGuest");
  ASSERT_TRUE(FramesUntil([&] { return Shown("Canvas/ConnectionError/Panel"); }));
  EXPECT_EQ(testsupport::WithoutFontTags(
                Find("Canvas/ConnectionError/Panel/Message")->GetComponent<engine::Label>()->Text()),
            "The game server could not be reached. Is it running?");
  ASSERT_TRUE(Shown("Canvas/ConnectionError/Panel/btnRetry"));

  StartGameServer();
  // The restarted server may listen on another port, so the client's connection settings have to
  // follow before Retry uses them.
  contexts->network.connectionConfigs().value->port = game->Port();
  Click("Canvas/ConnectionError/Panel/btnRetry");
  EXPECT_TRUE(FramesUntil([&] { return InLobby(); }));
}

TEST_F(AuthManagerTest, StatusLineNamesWhatIsMissing) {
  struct Case {
    bool connected;
    bool location;
    const char* line;
  };
  // The internet line brings its own line break even when it stands alone, and the GPS line has
  // none. With both missing the two simply join: "No internet connection!!\n" followed by "GPS is
  // not enabled!!".
  for (const Case& c : {Case{true, true, ""}, Case{false, true, "No internet connection!!\n"},
                        Case{true, false, "GPS is not enabled!!"},
                        Case{false, false, "No internet connection!!\nGPS is not enabled!!"}}) {
    ConnectivityEventArgs args;
    args.IsConnected = c.connected;
    args.IsLocation = c.location;
    // The event is raised by hand, so the label is tested without touching the machine's network
    // or location state.
    InternetConnectivityChecker::ConnectivityChangeEvent.Invoke(*InternetConnectivityChecker::Instance, args);
    EXPECT_EQ(testsupport::WithoutFontTags(
                  Find("Canvas/LoginPanel/StatusText")->GetComponent<engine::Label>()->Text()),
              c.line);
  }
}

TEST_F(AuthManagerTest, TheDeveloperAccountSignsInWithTheSettingsAccount) {
  ::IdentitySettings s = ::IdentitySettings::Current();
  // With this set, the Login button signs in with the developer account and needs no code, so the
  // test goes straight to the lobby. It has to be set before the click.
  s.developmentMode = true;
  ::IdentitySettings::Set(s);
  Type("Canvas/LoginPanel/txtPhone", kTyped);
  Click("Canvas/LoginPanel/btnLogin");
  ASSERT_TRUE(FramesUntil([&] { return InLobby(); }));
  EXPECT_TRUE(Logged(std::string("Attempting to sign in as ") + kDeveloperEmail + "..."));
  EXPECT_EQ(ServerUserName(), CurrentUser()->UserId());
}

TEST_F(AuthManagerTest, ASessionFromTheLastRunConnectsWithoutATap) {
  const std::string userId = GuestToLobby();
  // The restart keeps the stored session, and the same user id on the server afterwards shows that
  // it was resumed and no new guest was made.
  Restart();
  ASSERT_TRUE(FramesUntil([&] { return InLobby(); })) << "no button was pressed";
  EXPECT_EQ(ServerUserName(), userId);

  // Signing out forgets the session: the run after that stays on the login screen.
  auth->SignOut();
  // The sign-out has to finish before the restart below, or the next run could still find the
  // session.
  ASSERT_TRUE(FramesUntil([&] { return Logged("Signed out " + userId); }));
  EXPECT_FALSE(CurrentUser());
  std::promise<std::optional<std::string>> token;
  auth->TokenAsync(false, [&](std::optional<std::string> t) { token.set_value(t); });
  // This get has no time limit: it relies on TokenAsync calling back even when nobody is signed
  // in, with an empty answer.
  EXPECT_FALSE(token.get_future().get().has_value()) << "no token without a user";
  Restart();
  SettleFrames(18);
  EXPECT_EQ(eng->ActiveSceneName(), scenes::kLogin);
  EXPECT_FALSE(CurrentUser());
}

TEST_F(AuthManagerTest, FacebookSignsThePreviousUserOutAndCancelSignsNobodyIn) {
  Click("Canvas/LoginPanel/btnFacebook");
  ASSERT_TRUE(FramesUntil([&] { return Shown("Canvas/FacebookLogin/Panel"); }));
  EXPECT_EQ(eng->Time().timeScale, 0.0f) << "the game stands still under the social login screen";
  AnswerFacebook(std::nullopt, "Canvas/FacebookLogin");
  EXPECT_EQ(eng->Time().timeScale, 1.0f);
  // The cancel has to reach the log before the user is checked, since an empty user straight after
  // the click would prove nothing.
  ASSERT_TRUE(FramesUntil([&] { return Logged("User cancelled login"); }));
  EXPECT_FALSE(CurrentUser());

  const std::string guest = GuestToLobby();
  // The lobby has no login panel, so the method is called directly. The guest is signed out before
  // the dialog is answered.
  auth->LoginWithFacebook();
  EXPECT_TRUE(FramesUntil([&] { return Logged("Signed out " + guest); }));
  AnswerFacebook("Ravi Kumar", "Canvas/FacebookLogin");
  // Being in the lobby is not enough here, because the guest was there already. The wait ends once
  // the user is a different one and the server has named the connection after that new user.
  ASSERT_TRUE(FramesUntil([&] {
    return CurrentUser() && CurrentUser()->UserId() != guest && InLobby() &&
           ServerUserName() == CurrentUser()->UserId();
  }));
  EXPECT_TRUE(Logged("Facebook permission: public_profile"));
  EXPECT_TRUE(platform::social::SocialSdk::Instance().IsLoggedIn());

  // The Facebook user signing out logs out of Facebook too.
  auth->SignOut();
  // No frame runs between the sign-out and this check, so the Facebook logout must happen within
  // the call itself.
  EXPECT_FALSE(platform::social::SocialSdk::Instance().IsLoggedIn());
}

TEST_F(AuthManagerTest, LinkUnlinkAndAGuestSignInAfterALinkStillConnects) {
  const std::string guest = GuestToLobby();
  int changes = 0;
  const int listener = AuthManager::OnAuthStateChangedEvent.AddListener([&] { ++changes; });
  auth->LinkFacebook();
  AnswerFacebook("Meera", "Canvas/FacebookLogin");
  // The command reaching the server is the last step of a link, so the toast, the log line and the
  // event count can be checked once it is there.
  ASSERT_TRUE(FramesUntil([&] { return !ReceivedCommands("control.link_account").empty(); }));
  EXPECT_EQ(ToastText(), "Link Account completed!!");
  EXPECT_TRUE(Logged(" linked account"));
  EXPECT_EQ(CurrentUser()->UserId(), guest) << "linking keeps the user";
  EXPECT_GE(changes, 1);

  // Apart from the lobby's own chip requests, which go out 1 s and 2 s after it starts.
  auto sentSoFar = [&] {
    // The list of received commands is shared with the server side, so it is counted under its
    // lock.
    std::lock_guard<std::mutex> hold(lock);
    return std::count_if(received.begin(), received.end(),
                         [](const auto& r) { return r.cmd != "control.chips"; });
  };
  const auto before = sentSoFar();
  auth->UnlinkAccount("facebook.com");
  ASSERT_TRUE(FramesUntil([&] { return ToastText() == "Unlink completed!!"; }));
  // These frames give a wrongly sent command time to arrive; without them the count could match
  // merely because it was read too early.
  SettleFrames(12);
  EXPECT_EQ(sentSoFar(), before) << "the server is not told of an unlink";
  // The listener refers to a local counter while the event is static, so it has to be removed
  // before the test returns.
  AuthManager::OnAuthStateChangedEvent.RemoveListener(listener);

  // Link mode is still on; the guest button switches it off, so the new user connects.
  ASSERT_TRUE(auth->isLinkAccount());
  auth->LoginWithAnonymous();
  ASSERT_TRUE(FramesUntil([&] { return CurrentUser() && CurrentUser()->UserId() != guest; }));
  // InLobby was true before this sign-in, so the server's user name is what shows that the new
  // guest got a connection of its own.
  ASSERT_TRUE(FramesUntil([&] { return InLobby() && ServerUserName() == CurrentUser()->UserId(); }));
  RememberTokens(ReceivedCommands("control.link_account"));
}

TEST_F(AuthManagerTest, LinkingANumberOfAnotherAccountMergesThroughDeleteUser) {
  // The number belongs to a first account...
  SendCodeFromForm(kTyped);
  Type("Canvas/SmsVerification/Panel/txtCode", CodeSentTo(kNormalised));
  Click("Canvas/SmsVerification/Panel/btnSubmit");
  ASSERT_TRUE(FramesUntil([&] { return InLobby(); }));
  const std::string owner = CurrentUser()->UserId();
  auth->SignOut();
  ASSERT_TRUE(FramesUntil([&] { return Logged("Signed out " + owner); }));

  // ...and a guest in the lobby links it.
  eng->LoadScene(scenes::kLogin);
  Frames(2);
  const std::string guest = GuestToLobby();  // the lobby passes the server's "delete_user" answer on
  int fails = 0;
  const int listener = AuthManager::OnAccountLinkFailEvent.AddListener([&] { ++fails; });
  auth->phoneAuthTimeoutMs = 200;
  // The first account's sign-in has already logged a time-out, so the wait below compares with
  // this count.
  const int timeouts = LoggedCount("Phone Auth, auto-verification timed out");
  PhoneAuthDialog::Instance->Show();
  Type("Canvas/PhoneAuthDialog/Panel/inputPhone", kTyped);
  Click("Canvas/PhoneAuthDialog/Panel/btnSubmit");
  EXPECT_FALSE(Shown("Canvas/PhoneAuthDialog/Panel"));
  EXPECT_TRUE(auth->isLinkAccount());
  ASSERT_TRUE(FramesUntil([&] { return LoggedCount("Phone Auth, auto-verification timed out") > timeouts; }));
  Type("Canvas/SmsVerification/Panel/txtCode", CodeSentTo(kNormalised));
  Click("Canvas/SmsVerification/Panel/btnSubmit");
  // The number belongs to the first account, so the link fails with CredentialAlreadyInUse, and
  // that failure opens the merge prompt.
  ASSERT_TRUE(FramesUntil([&] { return Shown("Canvas/MergeAccountDialog/Panel"); }));
  EXPECT_EQ(fails, 1);
  EXPECT_EQ(ToastText(), "Link Account encountered an error.");
  EXPECT_TRUE(Logged("CredentialAlreadyInUse: "));
  EXPECT_EQ(ServerUserName(), guest) << "a failed link leaves the connection alone";

  // Another failure while the prompt is open keeps the one prompt.
  AuthManager::OnAccountLinkFailEvent.Invoke();
  EXPECT_TRUE(Shown("Canvas/MergeAccountDialog/Panel"));
  // Raising the event by hand also counted as a failure. The counter goes back to one, so the
  // check at the end shows that the confirmed merge raised no further one.
  fails = 1;

  Click("Canvas/MergeAccountDialog/Panel/btnConfirm");
  EXPECT_FALSE(Shown("Canvas/MergeAccountDialog/Panel"));
  // The wait is for the link command, and the delete command is expected to be there by then: the
  // old account must give up the number before the guest can take it.
  ASSERT_TRUE(FramesUntil([&] { return !ReceivedCommands("control.link_account").empty(); }));
  const auto deletes = ReceivedCommands("control.delete_user");
  ASSERT_EQ(deletes.size(), 1u);
  // The account to delete is the number's former owner, not the guest who sends the command.
  EXPECT_EQ(*deletes.front().params->FindUtfString("identityId"), owner);
  EXPECT_EQ(ToastText(), "Link Account completed!!");
  EXPECT_EQ(CurrentUser()->UserId(), guest);
  bool hasPhone = false;
  for (const auto& p : CurrentUser()->ProviderData())
    hasPhone = hasPhone || p.providerId == "phone";
  EXPECT_TRUE(hasPhone) << "the number now belongs to the guest";
  EXPECT_EQ(fails, 1);
  EXPECT_EQ(ServerUserName(), guest);
  AuthManager::OnAccountLinkFailEvent.RemoveListener(listener);
  RememberTokens(deletes);
  // The command carries a second token under another key, which RememberTokens does not look for,
  // so it is added here.
  if (const std::string* proof = deletes.front().params->FindUtfString("identityToken"))
    secrets.push_back(*proof);
  RememberTokens(ReceivedCommands("control.link_account"));
}

TEST_F(AuthManagerTest, AMergeConfirmedWithoutACredentialSaysSo) {
  // No link has failed in this test, so there is no credential waiting to be merged, and
  // confirming ends in a toast.
  auth->ConfirmLinkConflict();
  EXPECT_EQ(ToastText(), "Some thing went wrong..");
}

}  // namespace
}  // namespace authtest
