#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "client/net/BundledServer.h"
#include "tests/support/HeadlessEngine.h"

namespace {

// The real server executable, built beside the client.
std::filesystem::path ServerExecutable() {
  return std::filesystem::path(TP_SERVER_EXECUTABLE);
}

bool WaitUntilDead(BundledServer& server) {
  for (int i = 0; i < 500; ++i) {
    if (!server.Alive()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// A listening socket on the loopback port, or -1.
int ListenOn(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 1) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

TEST(BundledServerTest, StartsTheServerOnAFreePortWithItsIdentityServiceAndStopsIt) {
  const auto dir = testsupport::FreshTestFolder("bundled-server");
  BundledServer server;
  std::string error;
  ASSERT_TRUE(server.Start(ServerExecutable(), dir / "data", {}, &error)) << error;
  EXPECT_GT(server.port(), 0);
  EXPECT_EQ(server.identityUrl().rfind("http://127.0.0.1:", 0), 0u) << server.identityUrl();
  EXPECT_TRUE(std::filesystem::exists(dir / "data" / "teenpatti.sqlite3"));
  const pid_t pid = server.pid();
  server.Stop();
  EXPECT_FALSE(server.running());
  // Stopped means gone and reaped: no process, not even a zombie, is left under its number.
  EXPECT_EQ(::kill(pid, 0), -1);
  EXPECT_EQ(errno, ESRCH);
  std::filesystem::remove_all(dir);
}

// The client's quit does not wait for the server: left alone, with nobody reading its output and the second
// stop request the client's exit sends (the parent-death signal), it still runs its shutdown to the end and
// closes its store.
TEST(BundledServerTest, LeftToStopOnItsOwnItFinishesItsShutdownAndClosesItsStore) {
  const auto dir = testsupport::FreshTestFolder("bundled-leave");
  BundledServer server;
  std::string error;
  ASSERT_TRUE(server.Start(ServerExecutable(), dir / "data", {}, &error)) << error;
  const pid_t pid = server.pid();
  ASSERT_TRUE(std::filesystem::exists(dir / "data" / "teenpatti.sqlite3-wal")) << "the store is open";
  server.Leave();
  EXPECT_FALSE(server.running());
  ::kill(pid, SIGTERM);
  // Still this process's child, so it can be waited for here (after a client's exit, its new parent reaps
  // it).
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "data" / "teenpatti.sqlite3-wal")) << "the store was closed";
  std::filesystem::remove_all(dir);
}

TEST(BundledServerTest, AServerThatIgnoresTheStopRequestIsKilledAfterTheGraceTime) {
  const auto dir = testsupport::FreshTestFolder("bundled-stubborn");
  // Says it listens, then sleeps with the stop request ignored (kept across exec).
  const auto script = dir / "stubborn-server";
  std::ofstream(script) << "#!/bin/sh\ntrap '' TERM\necho 'teenpatti-server listening on 127.0.0.1:1'\n"
                           "exec sleep 60\n";
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  BundledServer server;
  server.SetStopGrace(std::chrono::milliseconds(50));
  std::string error;
  ASSERT_TRUE(server.Start(script, dir / "data", {}, &error)) << error;
  const pid_t pid = server.pid();
  server.Stop();
  EXPECT_FALSE(server.running());
  EXPECT_EQ(::kill(pid, 0), -1);
  EXPECT_EQ(errno, ESRCH);
  std::filesystem::remove_all(dir);
}

TEST(BundledServerTest, ADeadServerIsStartedAgainOnceOnTheSamePorts) {
  const auto dir = testsupport::FreshTestFolder("bundled-restart");
  BundledServer server;
  std::string error;
  ASSERT_TRUE(server.Start(ServerExecutable(), dir / "data", {}, &error)) << error;
  const auto port = server.port();
  const std::string identity = server.identityUrl();
  EXPECT_TRUE(server.Alive());

  ::kill(server.pid(), SIGKILL);
  ASSERT_TRUE(WaitUntilDead(server));
  ASSERT_TRUE(server.RestartOnce(&error)) << error;
  EXPECT_TRUE(server.Alive());
  EXPECT_EQ(server.port(), port) << "the client's settings stay right";
  EXPECT_EQ(server.identityUrl(), identity);

  ::kill(server.pid(), SIGKILL);
  ASSERT_TRUE(WaitUntilDead(server));
  EXPECT_FALSE(server.RestartOnce(&error)) << "only once";
  EXPECT_NE(error.find("stopped again"), std::string::npos) << error;
  std::filesystem::remove_all(dir);
}

TEST(BundledServerTest, AServerThatCannotStartIsReportedInItsOwnWords) {
  const auto dir = testsupport::FreshTestFolder("bundled-refused");
  std::string error;
  {
    // A data folder that cannot be made (a file stands in its place), as on a read-only or full disk.
    std::ofstream(dir / "occupied") << "not a folder";
    BundledServer server;
    EXPECT_FALSE(server.Start(ServerExecutable(), dir / "occupied", {}, &error));
    EXPECT_EQ(error.rfind("cannot use data directory", 0), 0u) << error;
    EXPECT_FALSE(server.running());
  }
  {
    // Its port taken by someone else while it was down: the restart says so instead of going elsewhere.
    BundledServer server;
    ASSERT_TRUE(server.Start(ServerExecutable(), dir / "data", {}, &error)) << error;
    const auto port = server.port();
    ::kill(server.pid(), SIGKILL);
    ASSERT_TRUE(WaitUntilDead(server));
    const int squatter = ListenOn(port);
    ASSERT_GE(squatter, 0);
    EXPECT_FALSE(server.RestartOnce(&error));
    EXPECT_NE(error.find("cannot listen on 127.0.0.1:" + std::to_string(port)), std::string::npos) << error;
    ::close(squatter);
  }
  std::filesystem::remove_all(dir);
}

TEST(BundledServerTest, AMissingExecutableIsReportedPlainly) {
  BundledServer server;
  std::string error;
  EXPECT_FALSE(server.Start("/nonexistent/teenpatti-server", "/tmp", {}, &error));
  EXPECT_NE(error.find("is missing"), std::string::npos) << error;
}

}  // namespace
