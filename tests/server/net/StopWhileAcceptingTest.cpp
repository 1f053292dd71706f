// Stopping a server while connections keep arriving: the listener's last accept and its close meet, and
// the server still stops, and its port is closed.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "RawClient.h"
#include "server/net/DevLoginCheck.h"
#include "server/net/Server.h"

namespace server::net::test {
namespace {

TEST(StopWhileAcceptingTest, StopsWhileClientsKeepConnecting) {
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    ServerConfig config;
    config.port = 0;
    config.threads = 4;
    auto server = std::make_unique<Server>(config, std::make_shared<DevLoginCheck>());
    server->Start();
    const std::uint16_t port = server->Port();
    std::atomic<bool> done{false};
    std::atomic<int> connected{0}, refused{0};
    // Two connectors, so that accepts are under way on more than one thread when the stop comes.
    std::vector<std::thread> connectors;
    for (int c = 0; c < 2; ++c) {
      connectors.emplace_back([&] {
        while (!done) {
          RawClient client(port);
          if (!client.Connected()) {  // the listener is closed
            ++refused;
            return;
          }
          ++connected;
        }
      });
    }
    // Stopped once a few connections have been taken, while more are coming.
    while (connected < 8 && refused == 0)
      std::this_thread::yield();
    EXPECT_EQ(refused, 0) << "a connection was refused before the stop";
    server->Stop();
    EXPECT_FALSE(RawClient(port).Connected()) << "still listening after Stop";
    done = true;
    for (auto& t : connectors)
      t.join();
  }
}

}  // namespace
}  // namespace server::net::test
