// What a connection may cost the server before it has logged in: small frames only, a body that holds what
// arrived rather than what was announced, and a login deadline that pings do not move.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "RawClient.h"
#include "protocol/ErrorCode.h"
#include "server/net/DevLoginCheck.h"
#include "server/net/Server.h"
#include "tests/support/LogCapture.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TP_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TP_SANITIZER_ALLOCATOR 1
#endif
#endif
#ifdef TP_SANITIZER_ALLOCATOR
#include <sanitizer/allocator_interface.h>
#endif

namespace server::net::test {
namespace {

using protocol::MessageType;
namespace fd = protocol::field;

// Bytes the process holds on its heap now.
std::size_t HeapBytes() {
#ifdef TP_SANITIZER_ALLOCATOR
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

// An ExtensionRequest to a command nobody handles, padded to `bytes` of frame body.
std::shared_ptr<protocol::ParamObject> PaddedRequest(std::size_t bytes) {
  auto m = protocol::NewMessage(MessageType::kExtensionRequest);
  m->PutUtfString(fd::kCmd, "nobody.handles.this");
  auto params = protocol::ParamObject::Create();
  // In pieces below the string limit.
  for (std::size_t left = bytes - 60, i = 0; left > 0; ++i) {
    const std::size_t piece = std::min<std::size_t>(left, 256 * 1024);
    params->PutUtfString("pad" + std::to_string(i), std::string(piece, 'p'));
    left -= piece;
  }
  m->PutParamObject(fd::kParams, params);
  return m;
}

class PreLoginTest : public ::testing::Test {
 protected:
  void Start(ServerConfig config) {
    config.port = 0;
    server_ = std::make_unique<Server>(config, std::make_shared<DevLoginCheck>());
    server_->Start();
  }
  void TearDown() override {
    if (server_) server_->Stop();
  }
  std::uint16_t Port() const { return server_->Port(); }

  testsupport::LogCapture log_;
  std::unique_ptr<Server> server_;
};

TEST_F(PreLoginTest, FramesBeforeLoginAreCappedSmall) {
  ServerConfig config;
  config.maxLoginFrameBytes = 1024;
  Start(config);
  const auto request = PaddedRequest(2000);

  RawClient early(Port());
  ASSERT_TRUE(early.Handshake());
  ASSERT_TRUE(early.Send(*request));
  auto bye = early.NextOf(MessageType::kDisconnect);
  ASSERT_TRUE(bye.has_value());
  EXPECT_EQ(bye->body->GetUtfString(fd::kReason), "protocol");
  EXPECT_TRUE(early.WaitClosed());
  EXPECT_TRUE(log_.Contains("exceeds the limit of 1024 before login"));

  // The same frame once logged in is an ordinary request (answered: no handler).
  RawClient member(Port());
  ASSERT_TRUE(member.Login("asha"));
  ASSERT_TRUE(member.Send(*request));
  auto error = member.NextOf(MessageType::kError);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->body->GetInt(fd::kCode), static_cast<std::int32_t>(protocol::ErrorCode::kHandlerUnknown));
}

// Twenty logged-in clients each announce a 1 MiB frame and send one byte of it: the server holds about the
// byte for each, not the megabyte.
TEST_F(PreLoginTest, AnAnnouncedFrameHoldsOnlyTheBytesThatArrived) {
  ServerConfig config;
  config.threads = 1;
  Start(config);
  constexpr int kClients = 20;
  std::vector<std::unique_ptr<RawClient>> clients;
  for (int i = 0; i < kClients; ++i) {
    clients.push_back(std::make_unique<RawClient>(Port()));
    ASSERT_TRUE(clients.back()->Login("stall" + std::to_string(i)));
  }
  RawClient witness(Port());
  ASSERT_TRUE(witness.Login("witness"));
  ASSERT_TRUE(witness.PingPong());
  // Each announces a frame of about 1 MiB (an ordinary request, within the limit) and sends its first byte.
  std::string frame;
  ASSERT_TRUE(protocol::Encoder().EncodeFrame(*PaddedRequest(1000 * 1000), frame));
  const std::size_t before = HeapBytes();
  for (auto& c : clients)
    ASSERT_TRUE(c->SendBytes(frame.substr(0, 5)));
  // One server thread: the stalled clients' bytes, sent first, are read before the witness's ping.
  ASSERT_TRUE(witness.PingPong());
  const std::size_t after = HeapBytes();
  const double perClient = (static_cast<double>(after) - static_cast<double>(before)) / kClients;
  EXPECT_LT(perClient, 64.0 * 1024) << "bytes held per stalled connection";
  // A frame completes normally once the rest arrives.
  ASSERT_TRUE(clients[0]->SendBytes(frame.substr(5)));
  auto error = clients[0]->NextOf(MessageType::kError);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->body->GetInt(fd::kCode), static_cast<std::int32_t>(protocol::ErrorCode::kHandlerUnknown));
}

TEST_F(PreLoginTest, PingsDoNotExtendTheLoginDeadline) {
  ServerConfig config;
  config.loginTimeout = std::chrono::seconds(1);
  Start(config);
  RawClient pinger(Port());
  ASSERT_TRUE(pinger.Handshake());
  const auto start = std::chrono::steady_clock::now();
  // Pings keep coming, well inside the time-out; the deadline counts from connecting all the same.
  while (pinger.PingPong() && std::chrono::steady_clock::now() - start < std::chrono::seconds(6)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4)) << "still open after pings";
  EXPECT_TRUE(pinger.WaitClosed());
  EXPECT_TRUE(log_.Contains("no login within 1 s of connecting"));
}

}  // namespace
}  // namespace server::net::test
