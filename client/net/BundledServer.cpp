#include "client/net/BundledServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/engine/Log.h"

namespace {
constexpr const char* kReady = "teenpatti-server listening on ";
constexpr const char* kIdentity = "teenpatti-server identity on ";
}  // namespace

std::filesystem::path BundledServer::BesideThisExecutable() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (ec ? std::filesystem::current_path() : self.parent_path()) / "teenpatti-server";
}

std::filesystem::path BundledServer::DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/') {
    return std::filesystem::path(xdg) / "teenpatti" / "server";
  }
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home != nullptr ? home : "/tmp") / ".local" / "share" / "teenpatti" / "server";
}

bool BundledServer::Start(const std::filesystem::path& executable, const std::filesystem::path& dataDir,
                          const std::vector<std::string>& extraArguments, std::string* error,
                          int timeoutSeconds) {
  auto fail = [&](std::string why) {
    if (error != nullptr) *error = std::move(why);
    Stop();
    return false;
  };
  if (::access(executable.c_str(), X_OK) != 0) {
    return fail("the bundled server " + executable.string() + " is missing; build it with ./tp build");
  }
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);

  // The arguments go to the program as they are: no shell ever sees them.
  std::vector<std::string> args = {executable.string(), "--listen",   "127.0.0.1:0",   "--identity-listen",
                                   "127.0.0.1:0",       "--data-dir", dataDir.string()};
  args.insert(args.end(), extraArguments.begin(), extraArguments.end());
  std::vector<char*> argv;
  for (std::string& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);

  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0)
    return fail(std::string("cannot make a pipe: ") + std::strerror(errno));
  const pid_t parent = ::getpid();
  pid_ = ::fork();
  if (pid_ < 0) return fail(std::string("cannot start the bundled server: ") + std::strerror(errno));
  if (pid_ == 0) {
    // The server goes when the client goes, also when the client is killed.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(1);
    ::dup2(pipeFds[1], STDOUT_FILENO);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  output_ = pipeFds[0];

  // Wait for the one line the server prints when it listens.
  std::string seen;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{output_, POLLIN, 0};
    if (::poll(&p, 1, 100) > 0) {
      char buffer[256];
      const ssize_t n = ::read(output_, buffer, sizeof buffer);
      if (n <= 0) break;
      seen.append(buffer, static_cast<std::size_t>(n));
      const auto at = seen.find(kReady);
      const auto end = at == std::string::npos ? std::string::npos : seen.find('\n', at);
      if (end != std::string::npos) {
        const std::string address = seen.substr(at + std::strlen(kReady), end - at - std::strlen(kReady));
        const auto colon = address.rfind(':');
        port_ = colon == std::string::npos
                    ? 0
                    : static_cast<std::uint16_t>(std::atoi(address.c_str() + colon + 1));
        if (port_ == 0) return fail("the bundled server reported an address without a port: " + address);
        if (const auto id = seen.find(kIdentity); id != std::string::npos) {
          const auto idEnd = seen.find('\n', id);
          identityUrl_ = seen.substr(id + std::strlen(kIdentity), idEnd - id - std::strlen(kIdentity));
        }
        engine::Log::Info("bundled server (pid {}) listening on {}", pid_, address);
        drain_ = std::thread([fd = output_] {
          char sink[4096];
          while (::read(fd, sink, sizeof sink) > 0) {
          }
        });
        return true;
      }
    }
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return fail("the bundled server stopped before it listened; see its log in " + dataDir.string());
    }
  }
  return fail("the bundled server did not start listening within " + std::to_string(timeoutSeconds) + " s");
}

void BundledServer::Stop() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    bool stopped = false;
    for (int i = 0; i < 50 && !stopped; ++i) {
      stopped = ::waitpid(pid_, nullptr, WNOHANG) == pid_;
      if (!stopped) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!stopped) {
      engine::Log::Warning("the bundled server did not stop within 5 s; killing it");
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
  }
  // The server is gone, so its end of the pipe is closed and the drain thread sees the end.
  if (drain_.joinable()) drain_.join();
  if (output_ >= 0) {
    ::close(output_);
    output_ = -1;
  }
}
