#pragma once
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

// The local game server the client starts for itself: `teenpatti-server` from beside the client's own
// executable, listening on a free loopback port, with its data under the user's data directory. The
// server is stopped when this object goes, and dies with the client if the client is killed.
class BundledServer {
 public:
  BundledServer() = default;
  BundledServer(const BundledServer&) = delete;
  BundledServer& operator=(const BundledServer&) = delete;
  ~BundledServer() { Stop(); }

  // Starts the server and waits (up to `timeoutSeconds`) until it reports that it listens. On failure
  // returns false with a reason fit for the user.
  bool Start(const std::filesystem::path& executable, const std::filesystem::path& dataDir,
             const std::vector<std::string>& extraArguments, std::string* error, int timeoutSeconds = 15);
  void Stop();

  bool running() const { return pid_ > 0; }
  std::uint16_t port() const { return port_; }
  // The identity service the server started beside the game port ("http://127.0.0.1:PORT"), or empty.
  const std::string& identityUrl() const { return identityUrl_; }

  // teenpatti-server in the folder of the running executable.
  static std::filesystem::path BesideThisExecutable();
  // $XDG_DATA_HOME/teenpatti/server, or ~/.local/share/teenpatti/server.
  static std::filesystem::path DefaultDataDir();

 private:
  pid_t pid_ = -1;
  int output_ = -1;
  // Reads the server's output after the ready line, so that a full pipe never stalls the server.
  std::thread drain_;
  std::uint16_t port_ = 0;
  std::string identityUrl_;
};
