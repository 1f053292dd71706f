// teenpatti-server as a process: it says where it listens, serves, and stops cleanly on SIGTERM and SIGINT.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "RawClient.h"

namespace server::net::test {
namespace {

struct Process {
  pid_t pid = -1;
  FILE* out = nullptr;
};

// With `withErrors`, stderr goes into the same pipe (for a process that is read to its end).
Process Launch(const std::vector<std::string>& args, bool withErrors = false) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFds[1], STDOUT_FILENO);
    if (withErrors) dup2(pipeFds[1], STDERR_FILENO);
    close(pipeFds[0]);
    std::vector<char*> argv;
    static std::string exe = TEENPATTI_SERVER;
    argv.push_back(exe.data());
    for (const auto& a : args)
      argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
  close(pipeFds[1]);
  return {pid, fdopen(pipeFds[0], "r")};
}

int Wait(const Process& p) {
  int status = 0;
  waitpid(p.pid, &status, 0);
  if (p.out) fclose(p.out);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What the process says until it ends, or up to its ready line (then it serves and would not end).
std::string ReadUntilEndOrReady(const Process& p) {
  std::string text;
  char line[512] = {};
  while (fgets(line, sizeof line, p.out)) {
    text += line;
    if (text.find("teenpatti-server listening on ") != std::string::npos) break;
  }
  return text;
}

// The port at the end of the first line that starts with `prefix` ("...HOST:PORT"), or 0 if the process
// ends first.
std::uint16_t ReadPortAfter(const Process& p, const std::string& prefix) {
  char line[512] = {};
  while (fgets(line, sizeof line, p.out)) {
    const std::string text = line;
    if (text.rfind(prefix, 0) != 0) continue;
    const auto colon = text.rfind(':');
    return colon == std::string::npos ? 0 : static_cast<std::uint16_t>(std::atoi(text.c_str() + colon + 1));
  }
  return 0;
}
std::uint16_t ReadPort(const Process& p) {
  return ReadPortAfter(p, "teenpatti-server listening on ");
}
std::uint16_t ReadIdentityPort(const Process& p) {
  return ReadPortAfter(p, "teenpatti-server identity on ");
}

class ServerMainTest : public ::testing::TestWithParam<int> {};

TEST_P(ServerMainTest, ServesThenStopsCleanlyOnSignal) {
  const auto dataDir =
      std::filesystem::temp_directory_path() / ("tp-server-main-" + std::to_string(getpid()));
  // Every port its own: the identity service's default port is fixed, and another server may hold it.
  Process server = Launch({"--listen", "127.0.0.1:0", "--identity-listen", "127.0.0.1:0", "--dev-logins",
                           "--data-dir", dataDir.string()});
  const std::uint16_t port = ReadPort(server);
  if (port == 0) kill(server.pid, SIGKILL);
  ASSERT_NE(port, 0);
  EXPECT_TRUE(std::filesystem::is_directory(dataDir));
  RawClient client(port);
  const bool loggedIn = client.Login("asha");
  kill(server.pid, GetParam());
  ASSERT_TRUE(loggedIn);
  auto bye = client.NextOf(protocol::MessageType::kDisconnect);
  ASSERT_TRUE(bye.has_value());
  EXPECT_EQ(bye->body->GetUtfString(protocol::field::kReason), "shutdown");
  EXPECT_EQ(Wait(server), 0);
  std::filesystem::remove_all(dataDir);
}

INSTANTIATE_TEST_SUITE_P(Signals, ServerMainTest, ::testing::Values(SIGTERM, SIGINT));

TEST(ServerMainOptionsTest, RefusesABadListenAddress) {
  Process server = Launch({"--listen", "127.0.0.1:99999"});
  EXPECT_EQ(Wait(server), 2);
}

TEST(ServerMainOptionsTest, VersionPrintsTheNameAndVersionAndServesNothing) {
  Process server = Launch({"--version"});
  const std::string said = ReadUntilEndOrReady(server);
  EXPECT_EQ(Wait(server), 0);
  EXPECT_EQ(said.rfind("teenpatti-server ", 0), 0u) << said;
  EXPECT_NE(said.find_first_of("0123456789"), std::string::npos) << said;
  EXPECT_EQ(said.find("listening"), std::string::npos) << said;
}

// A port is one program's: a second server on the first one's identity port does not share it but stops
// at start, saying why.
TEST(ServerMainOptionsTest, ASecondServerOnATakenIdentityPortStopsWithTheReason) {
  const auto dataDir =
      std::filesystem::temp_directory_path() / ("tp-server-taken-" + std::to_string(getpid()));
  Process first = Launch({"--listen", "127.0.0.1:0", "--identity-listen", "127.0.0.1:0", "--avatar-listen",
                          "off", "--data-dir", (dataDir / "a").string()});
  const std::uint16_t identityPort = ReadIdentityPort(first);
  if (identityPort == 0) kill(first.pid, SIGKILL);
  ASSERT_NE(identityPort, 0);
  Process second =
      Launch({"--listen", "127.0.0.1:0", "--identity-listen", "127.0.0.1:" + std::to_string(identityPort),
              "--avatar-listen", "off", "--data-dir", (dataDir / "b").string()},
             true);
  const std::string said = ReadUntilEndOrReady(second);
  if (said.find("listening on") != std::string::npos) kill(second.pid, SIGKILL);
  const int code = Wait(second);
  kill(first.pid, SIGTERM);
  EXPECT_EQ(Wait(first), 0);
  EXPECT_EQ(code, 1) << said;
  EXPECT_NE(said.find("cannot start the identity service: cannot listen on 127.0.0.1:" +
                      std::to_string(identityPort) + ": Address already in use"),
            std::string::npos)
      << said;
  std::filesystem::remove_all(dataDir);
}

// One server per data directory: a second one waits while the first (say, finishing its shutdown after its
// parent has gone) holds it, and starts once the first has ended.
TEST(ServerMainOptionsTest, ASecondServerOnTheSameDataDirectoryWaitsForTheFirstToEnd) {
  const auto dataDir =
      std::filesystem::temp_directory_path() / ("tp-server-shared-" + std::to_string(getpid()));
  const std::vector<std::string> args = {"--listen",    "127.0.0.1:0",     "--identity-listen",
                                         "127.0.0.1:0", "--avatar-listen", "off",
                                         "--data-dir",  dataDir.string()};
  Process first = Launch(args);
  const std::uint16_t firstPort = ReadPort(first);
  if (firstPort == 0) kill(first.pid, SIGKILL);
  ASSERT_NE(firstPort, 0);
  Process second = Launch(args, true);
  std::string said;
  char line[512] = {};
  while (said.find("is in use; waiting") == std::string::npos &&
         said.find("listening on") == std::string::npos && fgets(line, sizeof line, second.out))
    said += line;
  EXPECT_EQ(said.find("listening on"), std::string::npos) << "both served one data directory: " << said;
  kill(first.pid, SIGTERM);
  EXPECT_EQ(Wait(first), 0);
  said += ReadUntilEndOrReady(second);
  const bool listening = said.find("teenpatti-server listening on ") != std::string::npos;
  kill(second.pid, SIGTERM);
  EXPECT_EQ(Wait(second), 0);
  EXPECT_TRUE(listening) << said;
  std::filesystem::remove_all(dataDir);
}

}  // namespace
}  // namespace server::net::test
