#pragma once
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

// The local game server the client starts for itself: `teenpatti-server` from beside the client's own
// executable, listening on a free loopback port, with its data under the user's data directory. The
// server is stopped when this object goes, and dies with the client if the client is killed. A server
// that died is started again once, on the same ports, so that the settings made from them stay right.
class BundledServer {
 public:
  BundledServer() = default;
  BundledServer(const BundledServer&) = delete;
  BundledServer& operator=(const BundledServer&) = delete;
  ~BundledServer() { Stop(); }

  // Starts the server and waits (up to `timeoutSeconds`) until it reports that it listens. On failure
  // returns false with a reason fit for the user: the server's own words when it said why it stopped.
  bool Start(const std::filesystem::path& executable, const std::filesystem::path& dataDir,
             const std::vector<std::string>& extraArguments, std::string* error, int timeoutSeconds = 15);
  // Asks the server to stop and waits until it has; one that still runs after the grace time is
  // killed.
  void Stop();
  // Asks the server to stop without waiting for it: for the client's own exit, which need not wait for
  // the server's store to close. The server finishes its shutdown on its own (bounded by itself, holding
  // its data directory until its store is closed) and, once the client has exited, is reaped by whoever
  // adopts it. Its output is no longer passed on.
  void Leave();
  void SetStopGrace(std::chrono::milliseconds grace) { stopGrace_ = grace; }

  bool running() const { return pid_ > 0; }
  // Whether the started server still runs (false once it exited or was killed).
  bool Alive();
  // Starts a server that died again, on the ports it had; only once per run. False with the reason
  // when it was restarted before or does not start.
  bool RestartOnce(std::string* error);
  bool restarted() const { return restarted_; }
  pid_t pid() const { return pid_; }

  std::uint16_t port() const { return port_; }
  // The identity service the server started beside the game port ("http://127.0.0.1:PORT"), or empty.
  const std::string& identityUrl() const { return identityUrl_; }
  // Its advert server ("http://127.0.0.1:PORT"), or empty.
  const std::string& adsUrl() const { return adsUrl_; }

  // teenpatti-server in the folder of the running executable.
  static std::filesystem::path BesideThisExecutable();
  // $XDG_DATA_HOME/teenpatti/server, or ~/.local/share/teenpatti/server.
  static std::filesystem::path DefaultDataDir();

 private:
  bool Launch(const std::vector<std::string>& arguments, std::string* error, int timeoutSeconds);
  // Ends the drain thread (woken when `wake`) and closes the ends of the server's pipes.
  void EndDrain(bool wake);

  pid_t pid_ = -1;
  int output_ = -1;
  int errors_ = -1;
  // Reads the server's output after the ready line, so that a full pipe never stalls the server; what
  // it writes to its error stream goes on to ours.
  std::thread drain_;
  // Written to end the drain thread before the server's output ends.
  int drainWake_ = -1;
  std::uint16_t port_ = 0;
  std::string identityUrl_;
  // What the last start was asked for, for the restart.
  std::filesystem::path executable_;
  std::filesystem::path dataDir_;
  std::vector<std::string> extraArguments_;
  int timeoutSeconds_ = 15;
  bool restarted_ = false;
  std::string adsUrl_;
  std::chrono::milliseconds stopGrace_{5000};
};
