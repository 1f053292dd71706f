/*
 * Runs a login attempt as a chain of server events: Start creates the client and connects,
 * OnConnection sends the token, OnLogin joins the lobby or waits for rooms the server kept, and
 * OnRoomJoin loads the next scene. `stage_` names the answer being waited for, and leaving a stage
 * stops its deadline. When `quiet_` is set the same chain serves a reconnect, and its outcome goes
 * to a callback instead of the screen. Initialize has to come before an attempt, because Start
 * reads the connection settings through `_contexts`.
 */
#include "client/net/LoginConnectionService.h"

#include <exception>

#include "client/core/AppEngine.h"
#include "client/core/MainThreadDispatcher.h"
#include "client/ecs/Contexts.h"
#include "client/ecs/NetworkContext.h"
#include "client/net/BundledServer.h"
#include "client/net/ConnectionConfigs.h"
#include "client/net/ConnectionErrorDialog.h"
#include "client/net/ConnectionSettings.h"
#include "client/services/language/LanguageManager.h"
#include "client/services/screens/Loading.h"
#include "client/services/screens/Toast.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/netlib/LoggableText.h"
#include "platform/netlib/Room.h"
#include "platform/netlib/ServerClient.h"
#include "platform/netlib/User.h"
#include "protocol/ParamObject.h"

namespace {
void ShowLoading(const std::string& text) {
  if (Loading::Instance != nullptr) Loading::Instance->Show(text);
}
void HideLoading() {
  if (Loading::Instance != nullptr) Loading::Instance->Hide();
}
void ShowError(std::string_view text) {
  if (Toast::Instance != nullptr) Toast::Instance->ShowError(text);
}
// Without a dialog the toast shows the text alone, and `canRetry` has no effect.
void ShowFailure(const std::string& text, bool canRetry) {
  if (ConnectionErrorDialog::Instance != nullptr) {
    ConnectionErrorDialog::Instance->Show(text, canRetry);
  } else {
    ShowError(text);
  }
}
std::string Text(std::string_view key, std::string_view defaultValue) {
  return LanguageManager::GetString(key, defaultValue);
}
std::string UnavailableText(const std::string& reason) {
  return LanguageManager::Format("msg_local_server_failed", "The local game server cannot start: {0}",
                                 {reason});
}
// The names are worded to fit the time-out log line, as in "The server did not answer the zone
// login in time".
const char* StageName(LoginConnectionService::Stage stage) {
  switch (stage) {
    case LoginConnectionService::Stage::Connecting:
      return "the connection";
    case LoginConnectionService::Stage::LoggingIn:
      return "the zone login";
    case LoginConnectionService::Stage::Joining:
      return "the lobby join";
    case LoginConnectionService::Stage::Idle:
      break;
  }
  return "nothing";
}
// A server's text for the log: without the language's font switch, escaped and cut short.
std::string LogText(std::string_view text) {
  return netlib::LoggableText(LanguageManager::WithoutFontTag(text));
}
// The engine whose routine holds the running deadline: a handle means nothing to another engine.
engine::Engine* deadlineEngine = nullptr;
}  // namespace

LoginConnectionService& LoginConnectionService::singleton() {
  static LoginConnectionService service;
  return service;
}

// An unavailable server takes precedence over a lost connection, and the notice is cleared either
// way, so it is shown at most once. A deadline still running from before finds the stage Idle and
// does nothing.
void LoginConnectionService::Initialize(Contexts& contexts) {
  _contexts = &contexts;
  MainThreadDispatcher::init(false);
  stage_ = Stage::Idle;
  if (const std::string reason = ConnectionSettings::UnavailableReason(); !reason.empty()) {
    ShowFailure(UnavailableText(reason), false);
  } else if (!lostNotice_.empty()) {
    // Going through Fail, and not straight to the dialog, also gives a stopped bundled server its
    // restart.
    Fail(lostNotice_, true);
  }
  lostNotice_.clear();
}

// The reason goes to the log only; what the player reads later is the general text, kept until
// Initialize runs for the next login screen.
void LoginConnectionService::NoteConnectionLost(const std::string& reason) {
  engine::Log::Info("Connection lost: {}", netlib::LoggableText(reason));
  lostNotice_ = Text("msg_connection_lost", "The connection to the game server was lost.");
}

// `quiet_` must be set before Start, which reads it to decide whether to show anything and whom to
// tell when it cannot connect.
void LoginConnectionService::Reconnect(std::optional<std::string> idToken, QuietAttempt attempt) {
  quiet_ = std::move(attempt);
  Start(std::move(idToken));
}

void LoginConnectionService::Login(std::optional<std::string> idToken) {
  // The player's own attempt: whatever a reconnect was doing is over.
  quiet_.reset();
  Start(std::move(idToken));
}

// The previous client is dropped before anything else is set up, so its late events cannot reach
// the handlers during the new attempt. An exception is logged and passed on to the caller.
void LoginConnectionService::Start(std::optional<std::string> idToken) {
  try {
    token = std::move(idToken);
    // Ids left from an earlier attempt would make OnRoomJoin take the lobby join for one of the
    // kept rooms and go on waiting.
    pendingRooms_.clear();
    DropClient();
    // Without a server there is nothing to connect to, and no other address is tried in its place.
    if (const std::string reason = ConnectionSettings::UnavailableReason(); !reason.empty()) {
      engine::Log::Error("Not connecting: {}", reason);
      // A quiet attempt ends here with its callback told and nothing shown; the lines below are
      // for the player's own attempt.
      if (EndQuiet(&QuietAttempt::failed)) return;
      HideLoading();
      EnableLoginButton();
      ShowFailure(UnavailableText(reason), false);
      return;
    }
    if (!quiet_) {
      ShowLoading(Text("msg_connecting_server", "Connecting with server.."));
      if (ConnectionErrorDialog::Instance != nullptr) ConnectionErrorDialog::Instance->Hide();
    }
    client = netlib::ServerClient::Create();
    client->SetThreadSafeMode(true);
    using T = netlib::ServerEventType;
    // The listeners are in place before Connect, so no event of the attempt is missed. Capturing
    // `this` is fine because the service from singleton() lives until the program ends.
    client->AddEventListener(T::kConnection, [this](const netlib::ServerEvent& e) { OnConnection(e); });
    client->AddEventListener(T::kConnectionLost,
                             [this](const netlib::ServerEvent& e) { OnConnectionLost(e); });
    client->AddEventListener(T::kLogin, [this](const netlib::ServerEvent& e) { OnLogin(e); });
    client->AddEventListener(T::kLoginError, [this](const netlib::ServerEvent& e) { OnLoginError(e); });
    client->AddEventListener(T::kRoomJoin, [this](const netlib::ServerEvent& e) { OnRoomJoin(e); });
    client->AddEventListener(T::kRoomJoinError, [this](const netlib::ServerEvent& e) { OnRoomJoinError(e); });

    const auto& configs = _contexts->network.connectionConfigs().value;
    // Without settings in the context the library's own defaults in ConfigData stay in force.
    netlib::ConfigData config;
    if (configs) {
      config.host = configs->host;
      config.port = configs->port;
      config.zone = configs->zone;
      config.connectTimeoutSeconds = configs->connectTimeoutSeconds;
    }
    // Deadlines carry the number of the attempt they were set for: one left over from attempt 3
    // finds 4 here and does nothing.
    ++attempt_;
    EnterStage(Stage::Connecting);
    client->Connect(config);
    _contexts->network.ReplaceConnection(client);
  } catch (const std::exception& e) {
    engine::Log::Error("Could not start the connection: {}", e.what());
    throw;
  }
}

// The listeners go first, so this Disconnect does not come back as OnConnectionLost. The pointer
// stays set, and a second call works on the same client again, as when OnNoAnswer leads into Fail
// during a quiet attempt.
void LoginConnectionService::DropClient() {
  if (!client) return;
  client->RemoveAllEventListeners();
  client->Disconnect();
}

// `outcome` picks which of the three callbacks to run. The callback is copied out and `quiet_`
// cleared before it runs, because it may call Reconnect at once; clearing afterwards would wipe
// out the new attempt.
bool LoginConnectionService::EndQuiet(std::function<void()> QuietAttempt::*outcome) {
  if (!quiet_) return false;
  const std::function<void()> then = (*quiet_).*outcome;
  quiet_.reset();
  if (then) then();
  return true;
}

void LoginConnectionService::EnableLoginButton() {
  if (enableLoginButton) enableLoginButton();
}

// Stops the previous stage's deadline before setting a new one, so at most one counts. Moving from
// LoggingIn to Joining therefore gives the join the full time again, whatever the login used up.
// The handle is stopped only on the engine that issued it.
void LoginConnectionService::EnterStage(Stage stage) {
  stage_ = stage;
  engine::Engine* engine = AppEngine::Get();
  if (deadline_ != 0 && engine != nullptr && engine == deadlineEngine) engine->GetRoutines().Stop(deadline_);
  deadline_ = 0;
  // The handshake has the client library's own time-out; the answers to the login and the join have ours.
  if (engine == nullptr || (stage != Stage::LoggingIn && stage != Stage::Joining)) return;
  const auto& configs = _contexts != nullptr ? _contexts->network.connectionConfigs().value : nullptr;
  const float seconds = configs ? configs->answerTimeoutSeconds : ConnectionConfigs().answerTimeoutSeconds;
  deadlineEngine = engine;
  // The attempt and stage are copied as they are now, so that OnNoAnswer can compare them with the
  // values current when the time is up.
  deadline_ = engine->GetRoutines().After(
      seconds, [this, attempt = attempt_, stage] { OnNoAnswer(attempt, stage); }, nullptr);
}

// The routine is already running, so its handle is cleared first; otherwise EnterStage, called
// from Fail, would try to stop it.
void LoginConnectionService::OnNoAnswer(int attempt, Stage stage) {
  deadline_ = 0;
  if (attempt != attempt_ || stage != stage_) return;
  engine::Log::Warning("The server did not answer {} in time; giving up this attempt", StageName(stage));
  // The client is dropped before the failure is shown, so an answer that arrives late cannot carry
  // on an attempt the player was told is over.
  DropClient();
  pendingRooms_.clear();
  Fail(Text("msg_server_no_answer", "The game server does not answer. Try again in a while."), true);
}

// The stage becomes Idle first, which stops the deadline and makes OnConnectionLost treat a
// following disconnect as no news.
void LoginConnectionService::Fail(const std::string& text, bool canRetry) {
  EnterStage(Stage::Idle);
  if (quiet_) {
    // Nothing is shown while reconnecting: the service tries again or ends on the login screen.
    engine::Log::Info("Reconnect attempt failed: {}", LogText(text));
    DropClient();
    EndQuiet(&QuietAttempt::failed);
    return;
  }
  HideLoading();
  EnableLoginButton();
  std::string shown = text;
  // A bundled server that stopped is why: it is started again once; when it cannot be, its reason is
  // what the user reads and nothing is tried any more.
  if (BundledServer* local = ConnectionSettings::LocalServer(); local != nullptr && !local->Alive()) {
    std::string error;
    if (local->RestartOnce(&error)) {
      shown = Text("msg_local_server_restarted", "The local game server had stopped and was started again.");
      // The server is running again, so a retry is offered even if the caller had ruled it out.
      canRetry = true;
    } else {
      engine::Log::Error("The bundled server cannot be started again: {}", error);
      // From here on Start finds this reason and stops before it creates a client.
      ConnectionSettings::SetUnavailable(error);
      shown = UnavailableText(error);
      canRetry = false;
    }
  }
  ShowFailure(shown, canRetry);
}

// The overlay is taken down for either result; on success it comes back with the next step's text,
// unless the attempt is quiet.
void LoginConnectionService::OnConnection(const netlib::ServerEvent& e) {
  HideLoading();
  EnableLoginButton();
  if (!e.success) {
    if (!quiet_) ShowError(Text("msg_error_connecting", "Error when connecting with server.."));
    engine::Log::Info("Connection failed; is the server running at all?");
    if (!e.errorMessage.empty()) engine::Log::Info("Connection failed: {}", LogText(e.errorMessage));
    // A server that refused with one of its codes says why in its own (rendered) words.
    Fail(e.errorCode != 0
             ? e.errorMessage
             : Text("msg_server_refused", "The game server could not be reached. Is it running?"),
         true);
    return;
  }
  engine::Log::Info("Connection established successfully");
  engine::Log::Info("{}", netlib::ServerClient::Version());
  engine::Log::Info("Connection mode is: {}", client->ConnectionMode());
  if (!token) {
    if (quiet_) return Fail("no ID token", true);
    EnterStage(Stage::Idle);
    ShowError(Text("msg_something_wrong", "Some thing went wrong.."));
    return;
  }
  if (!quiet_) ShowLoading(Text("msg_verifying_user", "Verifying user with server.."));
  auto params = protocol::ParamObject::Create();
  params->PutUtfString("token", *token);
  // The stage is entered before the request goes out, so the deadline is already running when the
  // answer can come.
  EnterStage(Stage::LoggingIn);
  client->Login("", "", client->Config().zone, params);
}

void LoginConnectionService::OnConnectionLost(const netlib::ServerEvent& e) {
  engine::Log::Info("Connection failed: {}", netlib::LoggableText(e.reason));
  // Done before the stage check, so the button works again even when the loss itself is not
  // reported.
  EnableLoginButton();
  // Lost while an attempt waited on the server: said, with a retry. After a refusal that was already
  // shown, the server closing is no news.
  if (stage_ == Stage::Idle) return;
  Fail(Text("msg_connection_lost", "The connection to the game server was lost."), true);
}

// There are three ways on from here: wait for the rooms the server kept, end a quiet attempt whose
// seat is gone, or join the lobby. Kept rooms are checked first, so a seat counts as gone only
// when the server returned none.
void LoginConnectionService::OnLogin(const netlib::ServerEvent& e) {
  const std::string name = e.user ? e.user->Name() : std::string();
  engine::Log::Info("Login successful");
  engine::Log::Info("Username is: {}", netlib::LoggableText(name));
  holdSeconds_ = e.holdSeconds;
  analytics::Analytics::SetUserId(name);
  analytics::Analytics::LogLoginEvent();
  if (!e.returnedRooms.empty()) {
    // Back to a held seat: the server sends the rooms it kept; the scene follows once they are here.
    engine::Log::Info("The server kept {} room(s) of this user; waiting for them", e.returnedRooms.size());
    pendingRooms_ = std::set<std::int32_t>(e.returnedRooms.begin(), e.returnedRooms.end());
    returnedToTable_ = false;
    // One deadline covers all the kept rooms together; it is not restarted as each of them
    // arrives.
    EnterStage(Stage::Joining);
    return;
  }
  if (quiet_ && quiet_->atTable) {
    // The hold is over (or the server never had it): the seat is gone, and so is this visit.
    engine::Log::Info("The server holds no seat of this user any more");
    EnterStage(Stage::Idle);
    // The client is dropped and the stage is Idle before the callback runs, so whatever it starts
    // begins from a clean state.
    DropClient();
    EndQuiet(&QuietAttempt::seatGone);
    return;
  }
  EnterStage(Stage::Joining);
  client->JoinRoom("The Lobby");
}

void LoginConnectionService::EnterReturnedRooms() {
  EnterStage(Stage::Idle);
  HideLoading();
  const char* scene = returnedToTable_ ? "TeenPatti" : "Dashboard";
  engine::Log::Info("Back in the rooms the server kept; loading {}", scene);
  // Has no effect when the player logged in by hand. In a quiet attempt the callback runs before
  // the scene is loaded.
  EndQuiet(&QuietAttempt::back);
  if (engine::Engine* engine = AppEngine::Get()) engine->LoadScene(scene);
}

// A refused login shows the server's own text as a toast, without the retry dialog; a quiet
// attempt goes through Fail, so that its callback hears of it.
void LoginConnectionService::OnLoginError(const netlib::ServerEvent& e) {
  if (quiet_) return Fail(e.errorMessage, true);
  EnterStage(Stage::Idle);
  HideLoading();
  ShowError(e.errorMessage);
  engine::Log::Info("Login failed: {}", LogText(e.errorMessage));
  EnableLoginButton();
}

// While kept rooms are pending, each join is ticked off and the scene waits for the last one. With
// rooms 4 and 9 pending, joining table 9 leaves 4 and sets `returnedToTable_`; joining 4 then
// empties the set and "TeenPatti" is loaded. With nothing pending, the join is the lobby's.
void LoginConnectionService::OnRoomJoin(const netlib::ServerEvent& e) {
  if (!pendingRooms_.empty()) {
    if (e.room) {
      pendingRooms_.erase(e.room->Id());
      if (e.room->Group() == "table") returnedToTable_ = true;
    }
    if (pendingRooms_.empty()) EnterReturnedRooms();
    return;
  }
  EnterStage(Stage::Idle);
  EndQuiet(&QuietAttempt::back);
  if (engine::Engine* engine = AppEngine::Get()) engine->LoadScene("Dashboard");
}

// In the player's own login the server's reason goes to the log, and the screen shows only a
// general text.
void LoginConnectionService::OnRoomJoinError(const netlib::ServerEvent& e) {
  if (quiet_) return Fail(e.errorMessage, true);
  EnterStage(Stage::Idle);
  HideLoading();
  ShowError(Text("msg_internal_server_error", "Internal server error.."));
  engine::Log::Info("The lobby join failed: {}", LogText(e.errorMessage));
  // Without the lobby the form is where the user starts again.
  EnableLoginButton();
}
