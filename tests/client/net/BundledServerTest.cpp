#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>

#include "client/net/BundledServer.h"
#include "tests/support/HeadlessEngine.h"

namespace {

// The real server executable, built beside the client.
std::filesystem::path ServerExecutable() {
  return std::filesystem::path(TP_SERVER_EXECUTABLE);
}

TEST(BundledServerTest, StartsTheServerOnAFreePortWithItsIdentityServiceAndStopsIt) {
  const auto dir = testsupport::FreshTestFolder("bundled-server");
  BundledServer server;
  std::string error;
  ASSERT_TRUE(server.Start(ServerExecutable(), dir / "data", {}, &error)) << error;
  EXPECT_GT(server.port(), 0);
  EXPECT_EQ(server.identityUrl().rfind("http://127.0.0.1:", 0), 0u) << server.identityUrl();
  EXPECT_TRUE(std::filesystem::exists(dir / "data" / "teenpatti.sqlite3"));
  server.Stop();
  EXPECT_FALSE(server.running());
  std::filesystem::remove_all(dir);
}

TEST(BundledServerTest, AMissingExecutableIsReportedPlainly) {
  BundledServer server;
  std::string error;
  EXPECT_FALSE(server.Start("/nonexistent/teenpatti-server", "/tmp", {}, &error));
  EXPECT_NE(error.find("is missing"), std::string::npos) << error;
}

}  // namespace
