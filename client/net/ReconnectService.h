#pragma once
#include <optional>
#include <string>

#include "platform/engine/Routine.h"

// Brings the player back after a connection that broke in the lobby or at a table (not a quit, a sign-out,
// a kick or another login of the account): shows the "Reconnecting…" banner with the seconds the server
// still holds the seat, and tries again after 0.5, 1, 2, 4, 8, 8... seconds, each time with a freshly
// refreshed ID token, through the login service's quiet path. A login that the server answers with the
// held rooms puts the player back into them (the table scene is rebuilt from what the server sends); a
// login without them at a table, or the time running out, ends on the login screen with the lost
// connection's notice, as a drop did before there was a hold. Frame thread only.
class ReconnectService {
 public:
  static ReconnectService& singleton();

  // After the connection is gone in `scene` for `reason` (protocol::reason): starts reconnecting and
  // returns true when the loss was not deliberate and the server holds seats; false when the login screen
  // is the way on.
  bool Begin(const std::string& scene, const std::string& reason);
  bool Active() const { return active_; }
  // The back key while reconnecting: no more attempts, and the game ends.
  void Quit();
  // Whether a reason is a drop (the network or a silent peer) rather than an ending someone chose.
  static bool IsDrop(const std::string& reason);
  // Back-off before attempt `attempt` (0 for the first): 0.5 s doubling to at most 8 s.
  static float DelayBefore(int attempt);

 private:
  void Schedule();
  void Attempt(int generation);
  void Tick(int generation);
  void ShowBanner();
  // The attempt failed: the next one, or the end when the hold is over.
  void OnAttemptFailed(int generation);
  void OnBack();
  // The end of reconnecting without the seat: the login screen says the connection was lost (the
  // disconnected system, which finds the connection still gone, loads it).
  void GiveUp(const std::string& why);
  void Stop();
  int SecondsLeft() const;
  double Now() const;

  bool active_ = false;
  bool atTable_ = false;
  int generation_ = 0;
  int attempt_ = 0;
  double deadline_ = 0;
  bool attemptRunning_ = false;
  bool gaveUp_ = false;
  engine::RoutineHandle tick_ = 0;
  engine::RoutineHandle next_ = 0;
};
