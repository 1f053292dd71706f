#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/engine/Routine.h"
#include "platform/netlib/fwd.h"

class Contexts;

namespace netlib {
struct ServerEvent;
}

// Opens the one connection to the game server: creates the client, connects to the configured host and
// zone, logs into the zone with the ID token as the only credential, joins "The Lobby" and then loads
// the lobby scene. The connected client is kept in the network context's Connection component.
//
// The client does not wait on a server for ever: the handshake, the login answer and the lobby join
// each have a time-out, after which the attempt ends. Every failure (refused, lost, no answer, a bundled
// server that stopped) shows its cause on the login screen with a way to retry; a bundled server that
// stopped is started again once, and one that cannot start is reported in its own words, after which
// nothing connects.
class LoginConnectionService {
 public:
  enum class Stage { Idle, Connecting, LoggingIn, Joining };

  static LoginConnectionService& singleton();

  // Called by the login scene before its pipeline starts; shows what a lost connection left to say.
  void Initialize(Contexts& contexts);
  // Starts a new attempt with a freshly refreshed ID token (none when there is no token); a previous
  // client loses its listeners and is disconnected. Called on the frame thread.
  void Login(std::optional<std::string> idToken);
  // The connection went while in another scene (the lobby, a table): said on the next login screen.
  void NoteConnectionLost(const std::string& reason);

  // An attempt of the reconnect service: the same steps with nothing shown (no loading overlay, no
  // dialog, no toast). Exactly one of the three runs when the attempt ends.
  struct QuietAttempt {
    bool atTable = false;
    std::function<void()> failed;    // no login: refused, lost, no answer
    std::function<void()> seatGone;  // logged in, but the server held nothing (only `atTable`)
    std::function<void()> back;      // back in the held rooms (or in the lobby), the scene loading
  };
  void Reconnect(std::optional<std::string> idToken, QuietAttempt attempt);
  // The server's seat hold from the last login answer, in seconds (0: the server holds nothing).
  int holdSeconds() const { return holdSeconds_; }

  // Makes the login screen's button clickable again when an attempt ends; set by the login screen.
  std::function<void()> enableLoginButton;

  std::shared_ptr<netlib::ServerClient> client;
  std::optional<std::string> token;
  Stage stage() const { return stage_; }

 private:
  void Start(std::optional<std::string> idToken);
  void OnConnection(const netlib::ServerEvent& e);
  void OnConnectionLost(const netlib::ServerEvent& e);
  void OnLogin(const netlib::ServerEvent& e);
  void OnLoginError(const netlib::ServerEvent& e);
  void OnRoomJoin(const netlib::ServerEvent& e);
  void OnRoomJoinError(const netlib::ServerEvent& e);
  void EnableLoginButton();
  // Enters `stage`; the steps that wait on the server get a deadline in game time.
  void EnterStage(Stage stage);
  void OnNoAnswer(int attempt, Stage stage);
  // Ends the attempt and shows why, with a retry when `canRetry`; a bundled server that stopped is
  // started again first (once), or reported when it cannot be.
  void Fail(const std::string& text, bool canRetry);
  void DropClient();
  // Ends a quiet attempt with one of its outcomes; false when no quiet attempt runs.
  bool EndQuiet(std::function<void()> QuietAttempt::*outcome);
  // The scene for the rooms a returning login got back: the table when one of them is a table.
  void EnterReturnedRooms();

  Contexts* _contexts = nullptr;
  Stage stage_ = Stage::Idle;
  int attempt_ = 0;
  engine::RoutineHandle deadline_ = 0;
  std::string lostNotice_;
  int holdSeconds_ = 0;
  std::optional<QuietAttempt> quiet_;
  // The rooms a returning login waits for (their RoomJoined), and whether one of them is a table.
  std::set<std::int32_t> pendingRooms_;
  bool returnedToTable_ = false;
};
