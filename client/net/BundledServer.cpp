/*
 * Runs the game server as a child process and listens to it through two pipes. Start and
 * RestartOnce both go through Launch, which forks, waits for the ready line and takes the server's
 * addresses from its output; a thread then keeps both pipes empty. A pid_ above zero means a child
 * that this object still has to reap, and it is set to -1 once the child is reaped or let go. Stop
 * and Leave both finish in EndDrain, which joins the thread before closing the pipes it reads.
 */
#include "client/net/BundledServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>

#include "platform/engine/Log.h"

namespace {
// Each prefix is followed by an address that runs to the end of the line. The texts must match the
// server's output exactly, or Launch waits until its time is up.
constexpr const char* kReady = "teenpatti-server listening on ";
constexpr const char* kIdentity = "teenpatti-server identity on ";
constexpr const char* kAds = "teenpatti-server ads on ";
}  // namespace

std::filesystem::path BundledServer::BesideThisExecutable() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  // When the link cannot be read, the current directory is used instead.
  return (ec ? std::filesystem::current_path() : self.parent_path()) / "teenpatti-server";
}

std::filesystem::path BundledServer::DefaultDataDir() {
  // A relative XDG_DATA_HOME such as "data" is ignored, since it would move with the working
  // directory; HOME is used then, and /tmp when that is unset too.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/') {
    return std::filesystem::path(xdg) / "teenpatti" / "server";
  }
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home != nullptr ? home : "/tmp") / ".local" / "share" / "teenpatti" / "server";
}

namespace {

// The last line the server wrote about why it stops ("teenpatti-server: cannot listen on ...: ..."),
// without its program name; empty when it wrote none.
std::string ReasonIn(const std::string& errors) {
  constexpr std::string_view kPrefix = "teenpatti-server: ";
  std::string reason;
  std::size_t at = 0;
  while (at < errors.size()) {
    std::size_t end = errors.find('\n', at);
    if (end == std::string::npos) end = errors.size();
    const std::string_view line(errors.data() + at, end - at);
    // Each match replaces the one before, so of "teenpatti-server: a" followed by
    // "teenpatti-server: b" the result is "b". A last line without a newline counts as well.
    if (line.substr(0, kPrefix.size()) == kPrefix) reason = std::string(line.substr(kPrefix.size()));
    at = end + 1;
  }
  return reason;
}

// What the server wrote to its error stream goes on to ours, as if it had written there itself.
void PassOn(const char* data, std::size_t size) {
  // A write may take only part of the data, so the loop goes on with the rest; on an error the
  // rest is dropped.
  while (size > 0) {
    const ssize_t n = ::write(STDERR_FILENO, data, size);
    if (n <= 0) return;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

// Reads what is there without waiting; false at the end of the stream.
bool ReadSome(int fd, std::string& into) {
  char buffer[512];
  // The descriptor is a blocking one, so callers poll first or read after the child has exited. An
  // error counts as the end of the stream.
  const ssize_t n = ::read(fd, buffer, sizeof buffer);
  if (n <= 0) return false;
  into.append(buffer, static_cast<std::size_t>(n));
  return true;
}

std::uint16_t PortOf(const std::string& address) {
  const auto colon = address.rfind(':');
  if (colon == std::string::npos) return 0;
  const int port = std::atoi(address.c_str() + colon + 1);
  return port > 0 && port <= 65535 ? static_cast<std::uint16_t>(port) : 0;
}

}  // namespace

bool BundledServer::Start(const std::filesystem::path& executable, const std::filesystem::path& dataDir,
                          const std::vector<std::string>& extraArguments, std::string* error,
                          int timeoutSeconds) {
  executable_ = executable;
  dataDir_ = dataDir;
  extraArguments_ = extraArguments;
  timeoutSeconds_ = timeoutSeconds;
  // Port 0 lets the system choose a free port; the real ones are read from the server's output.
  return Launch({"--listen", "127.0.0.1:0", "--identity-listen", "127.0.0.1:0"}, error, timeoutSeconds);
}

bool BundledServer::Alive() {
  if (pid_ <= 0) return false;
  int status = 0;
  // With WNOHANG the call gives 0 while the child runs. Once it gives the pid, the child is reaped
  // and its status cannot be asked for again.
  if (::waitpid(pid_, &status, WNOHANG) != pid_) return true;
  engine::Log::Warning("the bundled server (pid {}) has stopped ({} {})", pid_,
                       WIFSIGNALED(status) ? "signal" : "exit code",
                       WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status));
  // Cleared before Stop, because the system may give a reaped pid to another process, which must
  // not get the signal. Stop then just ends the drain thread and closes the pipes.
  pid_ = -1;
  Stop();
  return false;
}

bool BundledServer::RestartOnce(std::string* error) {
  if (restarted_) {
    if (error != nullptr) *error = "the bundled server stopped again after it was restarted";
    return false;
  }
  // Set before the attempt, so a restart that fails uses up the one chance too.
  restarted_ = true;
  Stop();
  // Stop leaves port_ and identityUrl_ as they were, so the old ports can still be read here.
  const std::uint16_t port = port_;
  const std::uint16_t identityPort = PortOf(identityUrl_);
  std::vector<std::string> listen = {"--listen", "127.0.0.1:" + std::to_string(port)};
  // Without an identity address from the last start the option is left out. The advert server's
  // port is not asked for, so it may differ after a restart.
  if (identityPort != 0) {
    listen.insert(listen.end(), {"--identity-listen", "127.0.0.1:" + std::to_string(identityPort)});
  }
  engine::Log::Info("restarting the bundled server on port {}", port);
  return Launch(listen, error, timeoutSeconds_);
}

bool BundledServer::Launch(const std::vector<std::string>& listen, std::string* error, int timeoutSeconds) {
  // Failures after this point go through here, so a child already started is stopped and the pipes
  // stored in the members are closed.
  auto fail = [&](std::string why) {
    if (error != nullptr) *error = std::move(why);
    Stop();
    return false;
  };
  const std::filesystem::path& executable = executable_;
  const std::filesystem::path& dataDir = dataDir_;
  if (::access(executable.c_str(), X_OK) != 0) {
    return fail("the bundled server " + executable.string() + " is missing; build it with ./tp build");
  }
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);

  // The arguments go to the program as they are: no shell ever sees them.
  std::vector<std::string> args = {executable.string()};
  args.insert(args.end(), listen.begin(), listen.end());
  args.insert(args.end(), {"--data-dir", dataDir.string()});
  args.insert(args.end(), extraArguments_.begin(), extraArguments_.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of args, which must not be changed or destroyed before
  // execv has used them.
  for (std::string& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);

  int outFds[2];
  int errFds[2];
  // Close-on-exec keeps the original pipe ends out of the server; the copies dup2 makes on its
  // standard streams do not have the flag and stay open.
  if (::pipe2(outFds, O_CLOEXEC) != 0)
    return fail(std::string("cannot make a pipe: ") + std::strerror(errno));
  if (::pipe2(errFds, O_CLOEXEC) != 0) {
    ::close(outFds[0]);
    ::close(outFds[1]);
    return fail(std::string("cannot make a pipe: ") + std::strerror(errno));
  }
  // Taken before the fork: if the client dies before the child has asked for its death signal, the
  // child sees another parent and exits by itself.
  const pid_t parent = ::getpid();
  pid_ = ::fork();
  if (pid_ < 0) {
    for (int fd : {outFds[0], outFds[1], errFds[0], errFds[1]})
      ::close(fd);
    return fail(std::string("cannot start the bundled server: ") + std::strerror(errno));
  }
  if (pid_ == 0) {
    // The server goes when the client goes, also when the client is killed.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(1);
    ::dup2(outFds[1], STDOUT_FILENO);
    ::dup2(errFds[1], STDERR_FILENO);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(outFds[1]);
  ::close(errFds[1]);
  // The client's copies of the write ends are closed by now; while it held them, it would not see
  // the streams end when the server exits.
  output_ = outFds[0];
  errors_ = errFds[0];

  // Wait for the one line the server prints when it listens; keep what it says on its error stream.
  std::string seen;
  std::string said;
  bool outputOpen = true;
  bool errorsOpen = true;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p[2] = {{output_, static_cast<short>(outputOpen ? POLLIN : 0), 0},
                   {errors_, static_cast<short>(errorsOpen ? POLLIN : 0), 0}};
    // Waits at most 100 ms at a time, so the loop also gets to check for an exited child and the
    // deadline when the server stays silent.
    if (::poll(p, 2, 100) > 0) {
      if (p[1].revents != 0 && !ReadSome(errors_, said)) errorsOpen = false;
      if (p[0].revents != 0 && !ReadSome(output_, seen)) outputOpen = false;
      const auto at = seen.find(kReady);
      const auto end = at == std::string::npos ? std::string::npos : seen.find('\n', at);
      if (end != std::string::npos) {
        const std::string address = seen.substr(at + std::strlen(kReady), end - at - std::strlen(kReady));
        port_ = PortOf(address);
        if (port_ == 0) return fail("the bundled server reported an address without a port: " + address);
        if (const auto id = seen.find(kIdentity); id != std::string::npos) {
          const auto idEnd = seen.find('\n', id);
          identityUrl_ = seen.substr(id + std::strlen(kIdentity), idEnd - id - std::strlen(kIdentity));
        }
        // Taken only if it stands before the ready line, whose arrival shows that the earlier line
        // is complete.
        if (const auto ads = seen.find(kAds); ads != std::string::npos && ads < at) {
          adsUrl_ = seen.substr(ads + std::strlen(kAds), seen.find('\n', ads) - ads - std::strlen(kAds));
        }
        engine::Log::Info("bundled server (pid {}) listening on {}", pid_, address);
        PassOn(said.data(), said.size());
        int wake[2];
        if (::pipe2(wake, O_CLOEXEC) != 0)
          return fail(std::string("cannot make a pipe: ") + std::strerror(errno));
        // This object keeps the write end, while the thread owns the read end and closes it. The
        // thread works on copies of the descriptors and so shares no member with the other
        // methods.
        drainWake_ = wake[1];
        drain_ = std::thread([out = output_, err = errors_, woken = wake[0]] {
          char sink[4096];
          pollfd both[3] = {{out, POLLIN, 0}, {err, POLLIN, 0}, {woken, POLLIN, 0}};
          int open = 2;
          while (open > 0 && ::poll(both, 3, -1) > 0) {
            if (both[2].revents != 0) break;
            for (int i = 0; i < 2; ++i) {
              if (both[i].fd < 0 || both[i].revents == 0) continue;
              const ssize_t n = ::read(both[i].fd, sink, sizeof sink);
              if (n <= 0) {
                // poll skips negative descriptors, so a finished stream is no longer looked at
                // while the other goes on. When both have ended, open is 0 and the thread
                // finishes.
                both[i].fd = -1;
                --open;
              } else if (i == 1) {
                PassOn(sink, static_cast<std::size_t>(n));
              }
            }
          }
          ::close(woken);
        });
        return true;
      }
    }
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      // waitpid has already reaped the child, so the Stop inside fail must not signal this pid.
      pid_ = -1;
      // What is still in the pipe belongs to the reason.
      while (ReadSome(errors_, said)) {
      }
      PassOn(said.data(), said.size());
      const std::string reason = ReasonIn(said);
      return fail(reason.empty() ? "the bundled server stopped before it listened" : reason);
    }
  }
  return fail("the bundled server did not start listening within " + std::to_string(timeoutSeconds) + " s");
}

namespace {

// Waits until the child `pid` has exited and reaps it; false when it still runs after `limit`. The
// wait is on the process itself (a process descriptor), so it ends the moment the child does; where
// the kernel has none, the child is checked every millisecond.
bool WaitForExit(pid_t pid, std::chrono::milliseconds limit) {
  const int process = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (process >= 0) {
    pollfd p{process, POLLIN, 0};
    int ready;
    do {
      ready = ::poll(&p, 1, static_cast<int>(limit.count()));
    } while (ready < 0 && errno == EINTR);
    ::close(process);
    // On a timeout the child stays unreaped, so its pid still belongs to it and Stop can kill it.
    if (ready <= 0) return false;
    // A readable process descriptor means that the child has exited, so this call reaps it without
    // a real wait.
    return ::waitpid(pid, nullptr, 0) == pid;
  }
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (true) {
    if (::waitpid(pid, nullptr, WNOHANG) == pid) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace

void BundledServer::Stop() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    if (!WaitForExit(pid_, stopGrace_)) {
      engine::Log::Warning("the bundled server did not stop within {} ms; killing it", stopGrace_.count());
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
  }
  // The server is gone, so its ends of the pipes are closed and the drain thread sees the end.
  EndDrain(false);
}

void BundledServer::Leave() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    engine::Log::Info("the bundled server (pid {}) finishes its shutdown on its own", pid_);
    // From here on Stop, and with it the destructor, finds no child to signal or wait for.
    pid_ = -1;
  }
  // The server may still run and hold its pipe ends open, so the thread must be woken; the join
  // would otherwise last until the server exits.
  EndDrain(true);
}

void BundledServer::EndDrain(bool wake) {
  // Set just before the thread is started, so a launch that failed earlier skips this part and has
  // only its pipes closed below.
  if (drainWake_ >= 0) {
    if (wake) {
      const char byte = 0;
      [[maybe_unused]] const ssize_t n = ::write(drainWake_, &byte, 1);
    }
    // Joined before any descriptor is closed: a closed number can be given out again, and the
    // thread would then read from something else.
    if (drain_.joinable()) drain_.join();
    ::close(drainWake_);
    drainWake_ = -1;
  }
  // Closed descriptors are set to -1, so a second call, such as the destructor's after Leave, does
  // nothing.
  for (int* fd : {&output_, &errors_}) {
    if (*fd >= 0) {
      ::close(*fd);
      *fd = -1;
    }
  }
}
