/*
 * Runs a real server on a loopback port and drives it through RawClient, checking both the answers
 * on the wire and the lines the server logs. The fixture swaps the default logger for an in-memory
 * one before it builds the server, and puts the old one back after the server has stopped. It sets
 * small limits, so that a few kilobytes or one second are enough to cross them, and adds two
 * request handlers that produce heavy or batched output. Tests send raw bytes or encoded messages,
 * read answers in order, and sometimes call the zone directly from the test thread while the
 * server runs.
 */
#include "server/net/Session.h"

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <chrono>
#include <thread>

#include "RawClient.h"
#include "protocol/ErrorCode.h"
#include "protocol/Frame.h"
#include "protocol/ParamArray.h"
#include "server/net/DevLoginCheck.h"
#include "server/net/Room.h"
#include "server/net/SendBatch.h"
#include "server/net/Server.h"
#include "server/net/User.h"

namespace server::net::test {
namespace {

using protocol::MessageType;
namespace fd = protocol::field;

// Puts the four-byte length in front of any body, valid or not, so tests can send a well-framed
// message whose content is broken. The length counts the body only: three bytes of body give a
// frame of seven.
std::string Frame(const std::string& body) {
  std::string f(4, '\0');
  protocol::WriteFrameLength(static_cast<std::uint32_t>(body.size()),
                             reinterpret_cast<std::uint8_t*>(f.data()));
  return f + body;
}

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    logger_ = spdlog::default_logger();
    // Comes before the server is constructed, so that whatever it logs from its first line on
    // lands in log_.
    spdlog::set_default_logger(std::make_shared<spdlog::logger>("test", log_));
    ServerConfig config;
    config.port = 0;
    // 4096 is 0x1000, so the "oversized" case below, which announces 0x1001, is one byte over.
    config.limits.maxFrameBytes = 4096;
    // The flood of 2000 answers of 3000 characters, about 6 MB, far exceeds this 64 KiB, while the
    // largest batched case, 40 answers of 1000, stays under it and must not get its client
    // dropped.
    config.maxQueuedBytes = 64 * 1024;
    // Applies to every test here: a client that only shakes hands has one second for what it wants
    // to show, so bystanders log in first.
    config.loginTimeout = std::chrono::seconds(1);
    server_ = std::make_unique<Server>(config, std::make_shared<DevLoginCheck>());
    server_->GetZone().AddRequestHandler("flood", [](const ExtensionRequest& r) {
      auto big = protocol::ParamObject::Create();
      big->PutUtfString("value", std::string(3000, 'x'));
      for (int i = 0; i < 2000; ++i)
        r.user->SendResponse("flood", big);
    });
    // "frames" answers of "bytes" each, gathered in one batch; halfway another thread answers "other".
    server_->GetZone().AddRequestHandler("batched", [](const ExtensionRequest& r) {
      const int frames = r.params->GetInt("frames");
      auto answer = protocol::ParamObject::Create();
      answer->PutUtfString("value", std::string(static_cast<std::size_t>(r.params->GetInt("bytes")), 'b'));
      SendBatch batch;
      for (int i = 0; i < frames; ++i) {
        // The join makes the moment definite: "other" has been sent before this thread goes on to
        // the second half. With 3 frames that is after one "batched" answer, with 40 after twenty.
        // It also keeps r alive for the thread, which holds it by reference.
        if (i == frames / 2) std::thread([&r] { r.user->SendResponse("other", nullptr); }).join();
        // Ends with each pass of the loop, while the outer batch is still open. If its end wrote,
        // "batched" frames would leave one by one and "other" could slip in between.
        SendBatch inner;  // nested: the outer batch writes
        r.user->SendResponse("batched", answer);
      }
    });
    server_->Start();
  }
  void TearDown() override {
    // Stops first, because the server's threads may log until then and their lines belong in the
    // test's sink. After the test that stops the server itself this is a second Stop, which must
    // be harmless.
    server_->Stop();
    spdlog::set_default_logger(logger_);
  }
  // What the server logged so far (its threads go on writing while the test reads).
  std::string Log() {
    std::string all;
    for (const std::string& line : log_->last_formatted())
      all += line;
    return all;
  }
  // Waits for a line the server writes on one of its threads.
  bool Logged(const std::string& text) {
    // Polls, since the client can see its Disconnect before the log line is there. The search
    // covers everything kept since the test began, so a text that an earlier step also logs would
    // match at once; give each expected line its own wording.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (Log().find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }
  // The server closes the connection after telling why.
  static void ExpectClosedWith(RawClient& c, const std::string& reason) {
    // NextOf skips answers still under way, so only the Disconnect and its reason count here.
    auto bye = c.NextOf(MessageType::kDisconnect);
    // A failed ASSERT returns from this helper only; the calling test carries on with its next
    // line.
    ASSERT_TRUE(bye.has_value()) << "no Disconnect";
    EXPECT_EQ(bye->body->GetUtfString(fd::kReason), reason);
    EXPECT_TRUE(c.WaitClosed());
  }

  // Keeps the newest 4096 lines; older ones are overwritten and can no longer be found by Logged.
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> log_ =
      std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(4096);
  std::shared_ptr<spdlog::logger> logger_;
  std::unique_ptr<Server> server_;
};

TEST_F(SessionTest, BadFramesCloseOnlyTheirConnectionWithALoggedReason) {
  RawClient bystander(server_->Port());
  ASSERT_TRUE(bystander.Login("bystander"));

  struct Case {
    const char* name;
    std::string bytes;
    const char* logged;
  };
  // Lengths are given explicitly because the bytes contain zeros, which would end a plain literal
  // early. The bodies are MessagePack: 0x81 opens a map of one pair, 0xa2 a two-letter key, and
  // 0xd2 an integer of four bytes. "truncated body" therefore stops after one of those four,
  // 0x03e7 is op 999, and 0x13 is the op the server reports as Pong, first without and then with
  // its "seq".
  const Case cases[] = {
      {"oversized", std::string("\x00\x00\x10\x01", 4), "frame of 4097 bytes exceeds the limit of 4096"},
      {"empty", std::string(4, '\0'), "empty frame"},
      {"not msgpack", Frame("\xc1\xc1\xc1"), "expected an object"},
      {"truncated body", Frame(std::string("\x81\xa2op\xd2\x00", 6)), "truncated value"},
      {"unknown op", Frame(std::string("\x81\xa2op\xd2\x00\x00\x03\xe7", 9)), "unknown message op 999"},
      {"schema", Frame(std::string("\x81\xa2op\xd2\x00\x00\x00\x13", 9)), "Pong: missing field \"seq\""},
      {"server message", Frame(std::string("\x82\xa2op\xd2\x00\x00\x00\x13\xa3seq\xd2\x00\x00\x00\x00", 18)),
       "Pong is a server-to-client message"},
  };
  for (const Case& c : cases) {
    RawClient client(server_->Port());
    // Without the handshake the connection would be closed with "protocol" for being out of order.
    // As the reason on the wire is the same for all cases, only the logged text tells which check
    // refused the frame.
    ASSERT_TRUE(client.Handshake()) << c.name;
    ASSERT_TRUE(client.SendBytes(c.bytes)) << c.name;
    ExpectClosedWith(client, "protocol");
    EXPECT_TRUE(Logged(c.logged)) << c.name << "\n" << Log();
  }
  // A frame cut off by the end of the stream is logged too.
  {
    RawClient client(server_->Port());
    ASSERT_TRUE(client.Handshake());
    // The whole frame is 4 + 100 bytes, and the 50 sent are the prefix and 46 of the body. Leaving
    // the block closes the socket, which is what ends the stream mid-frame.
    client.SendBytes(Frame(std::string(100, 'x')).substr(0, 50));
  }
  EXPECT_TRUE(Logged("truncated frame (46 of 100 body bytes)")) << Log();

  EXPECT_TRUE(bystander.PingPong());
}

// The server reads what the socket has and cuts frames from it: many frames in one write, a frame spread
// over many writes and one bigger than a read all come out whole and in order, and a bad frame behind good
// ones in the same write closes the connection only after the good ones are answered.
TEST_F(SessionTest, FramesAreCutFromTheStreamHoweverTheWritesFall) {
  const auto encode = [](const protocol::ParamObject& m) {
    std::string frame;
    protocol::Encoder().EncodeFrame(m, frame);
    return frame;
  };
  const auto ping = [&](std::int32_t seq) {
    auto m = protocol::NewMessage(MessageType::kPing);
    m->PutInt(fd::kSeq, seq);
    return encode(*m);
  };
  // Built by hand, because RawClient's Login waits for each answer, and here all the messages must
  // be on their way before the first answer is read.
  auto handshake = protocol::NewMessage(MessageType::kHandshake);
  handshake->PutInt(fd::kVersion, protocol::kProtocolVersion);
  handshake->PutUtfString(fd::kClient, "raw-test");
  auto login = protocol::NewMessage(MessageType::kLogin);
  login->PutUtfString(fd::kZone, "TeenPatti");
  login->PutUtfString(fd::kUserName, "");
  login->PutUtfString(fd::kPassword, "");
  auto token = protocol::ParamObject::Create();
  token->PutUtfString("token", "dev:stream");
  login->PutParamObject(fd::kParams, token);
  // Three times the server's least read, answered with Error "no handler".
  auto big = protocol::NewMessage(MessageType::kExtensionRequest);
  big->PutUtfString(fd::kCmd, "nobody.handles.this");
  auto pad = protocol::ParamObject::Create();
  // Large enough to need several reads, yet with its other fields still under the frame limit of
  // 4096.
  pad->PutUtfString("pad", std::string(3000, 'p'));
  big->PutParamObject(fd::kParams, pad);

  // Everything in one write: handshake, login, pings around the big request.
  std::string all = encode(*handshake) + encode(*login);
  for (int i = 1; i <= 20; ++i)
    all += ping(i);
  all += encode(*big);
  for (int i = 21; i <= 40; ++i)
    all += ping(i);
  RawClient client(server_->Port());
  ASSERT_TRUE(client.SendBytes(all));
  ASSERT_TRUE(client.NextOf(MessageType::kHandshakeAnswer).has_value());
  ASSERT_TRUE(client.NextOf(MessageType::kLoginAnswer).has_value());
  for (int i = 1; i <= 40; ++i) {
    // The Error must come between pongs 20 and 21. Were it late, this NextOf would swallow pong 21
    // and the next check would see 22; were it early, the search for a pong would skip it and none
    // would be left to find here.
    if (i == 21) {
      auto error = client.NextOf(MessageType::kError);
      ASSERT_TRUE(error.has_value());
      EXPECT_EQ(error->body->GetInt(fd::kCode),
                static_cast<std::int32_t>(protocol::ErrorCode::kHandlerUnknown));
    }
    auto pong = client.NextOf(MessageType::kPong);
    ASSERT_TRUE(pong.has_value()) << "pong " << i;
    EXPECT_EQ(pong->body->GetInt(fd::kSeq), i);
  }

  // Byte by byte: two pings and the big request, each byte its own write.
  const std::string slow = ping(41) + encode(*big) + ping(42);
  // RawClient sets TCP_NODELAY, so the kernel does not hold small writes back to join them.
  for (char byte : slow)
    ASSERT_TRUE(client.SendBytes(std::string(1, byte)));
  auto first = client.NextOf(MessageType::kPong);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->body->GetInt(fd::kSeq), 41);
  ASSERT_TRUE(client.NextOf(MessageType::kError).has_value());
  auto second = client.NextOf(MessageType::kPong);
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(second->body->GetInt(fd::kSeq), 42);

  // Good frames (the request's answer deferred to the zone's strand), then an empty one, then one more ping
  // that is never read.
  ASSERT_TRUE(client.SendBytes(ping(43) + encode(*big) + ping(44) + std::string(4, '\0') + ping(45)));
  std::vector<std::int32_t> answers;
  // Uses Next rather than NextOf, since the order across message types is the point. Pong 45 must
  // be absent: reading ends at the empty frame, although the ping arrived in the same write.
  while (auto m = client.Next()) {
    if (m->type == MessageType::kPong) answers.push_back(m->body->GetInt(fd::kSeq));
    if (m->type == MessageType::kError) answers.push_back(-1);  // the request's answer
    if (m->type == MessageType::kDisconnect) {
      EXPECT_EQ(m->body->GetUtfString(fd::kReason), "protocol");
      break;
    }
  }
  EXPECT_EQ(answers, (std::vector<std::int32_t>{43, -1, 44}));
  EXPECT_TRUE(client.WaitClosed());
}

// The same JoinRoom meets two kinds of refusal: before the handshake it costs the connection,
// after it the client gets an error and may go on.
TEST_F(SessionTest, MessagesOutOfOrderAreRefused) {
  RawClient early(server_->Port());
  auto join = protocol::NewMessage(MessageType::kJoinRoom);
  join->PutUtfString(fd::kName, "The Lobby");
  ASSERT_TRUE(early.Send(*join));  // before the handshake: a protocol error
  ExpectClosedWith(early, "protocol");

  RawClient notLoggedIn(server_->Port());
  ASSERT_TRUE(notLoggedIn.Handshake());
  ASSERT_TRUE(notLoggedIn.Send(*join));  // after the handshake but before login: an error answer
  auto error = notLoggedIn.NextOf(MessageType::kError);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->body->GetInt(fd::kCode), static_cast<std::int32_t>(protocol::ErrorCode::kNotLoggedIn));
  EXPECT_TRUE(notLoggedIn.PingPong());
}

TEST_F(SessionTest, OldProtocolVersionsAreRefusedWithTheirCode) {
  RawClient client(server_->Port());
  auto hello = protocol::NewMessage(MessageType::kHandshake);
  // The refusal travels in the handshake answer itself, with kOk false and a code, so the client
  // learns why before the connection closes.
  hello->PutInt(fd::kVersion, 0);
  hello->PutUtfString(fd::kClient, "ancient");
  ASSERT_TRUE(client.Send(*hello));
  auto answer = client.NextOf(MessageType::kHandshakeAnswer);
  ASSERT_TRUE(answer.has_value());
  EXPECT_FALSE(answer->body->GetBool(fd::kOk));
  EXPECT_EQ(answer->body->GetInt(fd::kCode), static_cast<std::int32_t>(protocol::ErrorCode::kVersionTooOld));
  EXPECT_TRUE(client.WaitClosed());
}

TEST_F(SessionTest, ConnectionsWithoutLoginTimeOut) {
  RawClient idle(server_->Port());
  // A finished handshake does not count as a login, so the one-second limit still runs out.
  ASSERT_TRUE(idle.Handshake());
  ExpectClosedWith(idle, "idle");
}

TEST_F(SessionTest, AClientThatDoesNotReadIsDroppedNotBufferedFor) {
  RawClient bystander(server_->Port());
  ASSERT_TRUE(bystander.Login("bystander"));
  // The small receive buffer keeps the kernel from absorbing much of the flood, so the unread
  // answers pile up in the server's own queue until it passes its limit.
  RawClient sluggard(server_->Port(), 4096);
  ASSERT_TRUE(sluggard.Login("sluggard"));
  auto flood = protocol::NewMessage(MessageType::kExtensionRequest);
  flood->PutUtfString(fd::kCmd, "flood");
  flood->PutParamObject(fd::kParams, protocol::ParamObject::Create());
  ASSERT_TRUE(sluggard.Send(*flood));  // about 6 MB of answers, never read
  EXPECT_TRUE(Logged("closing: the client is not reading")) << Log();
  // Reads away what had already reached the socket; the close shows up only behind it.
  EXPECT_TRUE(sluggard.WaitClosed(std::chrono::seconds(10)));
  EXPECT_TRUE(bystander.PingPong());
  // Dropping the connection must also take the user out of the zone, not leave a name without a
  // client.
  EXPECT_EQ(server_->GetZone().FindUserByName("sluggard"), nullptr);
}

TEST_F(SessionTest, ClientsMayWriteOnlyAllowedVariables) {
  RawClient client(server_->Port());
  ASSERT_TRUE(client.Login("asha"));
  auto set = protocol::NewMessage(MessageType::kSetUserVariables);
  auto vars = protocol::ParamObject::Create();
  vars->PutLong("chips", 1'000'000);
  set->PutParamObject(fd::kVars, vars);
  ASSERT_TRUE(client.Send(*set));
  auto error = client.NextOf(MessageType::kError);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->body->GetInt(fd::kCode),
            static_cast<std::int32_t>(protocol::ErrorCode::kVariableNotWritable));
  // The error names the refused variable in its arguments, so a client that set several can tell
  // which one failed.
  EXPECT_EQ(error->body->GetParamArray(fd::kArgs)->GetUtfString(0), "chips");
  EXPECT_FALSE(server_->GetZone().FindUserByName("asha")->GetVariable("chips").has_value());

  auto lobby = server_->GetZone().FindRoom("The Lobby");
  auto join = protocol::NewMessage(MessageType::kJoinRoom);
  join->PutUtfString(fd::kName, "The Lobby");
  ASSERT_TRUE(client.Send(*join));
  // Joins first, so that the refusal that follows is about the variable and not about membership.
  ASSERT_TRUE(client.NextOf(MessageType::kRoomJoined).has_value());
  auto setRoom = protocol::NewMessage(MessageType::kSetRoomVariables);
  setRoom->PutInt(fd::kRoom, lobby->Id());
  setRoom->PutParamObject(fd::kVars, vars);
  ASSERT_TRUE(client.Send(*setRoom));
  error = client.NextOf(MessageType::kError);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->body->GetInt(fd::kCode),
            static_cast<std::int32_t>(protocol::ErrorCode::kVariableNotWritable));
  EXPECT_TRUE(lobby->Variables().Empty());
}

// Everyone signed in is in the lobby: its members are not sent each other, but tables announce theirs.
TEST_F(SessionTest, TheLobbyKeepsItsMembersToThemselves) {
  auto& zone = server_->GetZone();
  RoomSettings table;
  table.name = "Table 1";
  // Created before anyone connects, so that it cannot add messages to what the clients are later
  // checked for.
  ASSERT_TRUE(zone.CreateRoom(table));
  RawClient asha(server_->Port()), ravi(server_->Port());
  ASSERT_TRUE(asha.Login("asha"));
  ASSERT_TRUE(ravi.Login("ravi"));
  auto join = [](RawClient& c, const std::string& room) {
    auto m = protocol::NewMessage(MessageType::kJoinRoom);
    m->PutUtfString(fd::kName, room);
    EXPECT_TRUE(c.Send(*m));
    // Takes the very next message, so anything unexpected queued ahead of RoomJoined fails the
    // join. The lambda returns a value and so cannot use ASSERT; with no answer it hands back an
    // empty object.
    auto joined = c.Next();
    EXPECT_TRUE(joined && joined->type == MessageType::kRoomJoined)
        << room << ": " << (joined ? protocol::MessageTypeName(joined->type) : "nothing");
    return joined ? joined->body->GetParamObject(fd::kRoom) : protocol::ParamObject::Create();
  };
  using Seen = std::vector<MessageType>;
  auto contest = protocol::ParamObject::Create();

  join(asha, "The Lobby");
  const auto lobby = join(ravi, "The Lobby");
  // The lobby reports how many are in it, 2, but lists only the one who joined.
  EXPECT_EQ(lobby->GetInt(fd::kUserCount), 2);
  ASSERT_EQ(lobby->GetParamArray(fd::kUsers)->Size(), 1u);
  EXPECT_EQ(lobby->GetParamArray(fd::kUsers)->GetParamObject(0)->GetUtfString(fd::kName), "ravi");
  contest->PutInt("contest_id", 4);
  zone.SetUserVariables(zone.FindUserByName("ravi"), *contest);
  // The ping serves as a marker: whatever was queued earlier arrives before its pong, so silence
  // can be proven without waiting for a time-out.
  EXPECT_EQ(asha.UntilPong(), Seen{}) << "nothing of ravi's reaches asha through the lobby";
  EXPECT_EQ(ravi.UntilPong(), Seen{MessageType::kUserVariablesUpdate}) << "his own change reaches him";

  join(asha, "Table 1");
  const auto atTable = join(ravi, "Table 1");
  EXPECT_EQ(atTable->GetParamArray(fd::kUsers)->Size(), 2u);
  // A value other than the 4 set before, so this is a real change for the table to announce.
  contest->PutInt("contest_id", 5);
  zone.SetUserVariables(zone.FindUserByName("ravi"), *contest);
  // Asha's own join was answered earlier, so this list holds just what ravi did at the table, in
  // order.
  EXPECT_EQ(asha.UntilPong(), (Seen{MessageType::kUserEntered, MessageType::kUserVariablesUpdate}));

  auto leave = protocol::NewMessage(MessageType::kLeaveRoom);
  leave->PutInt(fd::kRoom, zone.FindRoom("The Lobby")->Id());
  ASSERT_TRUE(ravi.Send(*leave));
  EXPECT_TRUE(ravi.NextOf(MessageType::kUserLeft).has_value()) << "the leaver hears its own exit";
  EXPECT_EQ(asha.UntilPong(), Seen{});
}

TEST_F(SessionTest, RequestsForRoomsNotJoinedAreRefused) {
  RawClient client(server_->Port());
  ASSERT_TRUE(client.Login("asha"));
  const std::int32_t lobby = server_->GetZone().FindRoom("The Lobby")->Id();
  auto request = protocol::NewMessage(MessageType::kExtensionRequest);
  request->PutUtfString(fd::kCmd, "control.chips");
  request->PutParamObject(fd::kParams, protocol::ParamObject::Create());
  request->PutInt(fd::kRoom, lobby);
  auto leave = protocol::NewMessage(MessageType::kLeaveRoom);
  leave->PutInt(fd::kRoom, 999);
  // An existing room the client is not in and an id it never joined get the same code, for a
  // request as for a leave, and the connection stays usable.
  for (const auto& m : {request, leave}) {
    ASSERT_TRUE(client.Send(*m));
    auto error = client.NextOf(MessageType::kError);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->body->GetInt(fd::kCode), static_cast<std::int32_t>(protocol::ErrorCode::kNotInRoom));
  }
  EXPECT_TRUE(client.PingPong());
}

// What a batch gathers reaches the client whole and in order, before what another thread sent meanwhile,
// also when the socket takes only part of it at once.
TEST_F(SessionTest, ABatchsFramesGoOutTogetherAheadOfOthersSentMeanwhile) {
  struct Case {
    const char* what;
    int frames;
    int bytes;
  };
  // The second case makes 40 × 1000 bytes of content against a receive buffer of 4096, so the
  // batch cannot leave in one go and the rest has to wait its turn ahead of "other".
  for (const Case c :
       {Case{"a few small frames", 3, 10}, Case{"more than the socket takes at once", 40, 1000}}) {
    SCOPED_TRACE(c.what);
    RawClient client(server_->Port(), 4096);
    // Each case logs in under its own name, gatherer3 and gatherer40, so the second does not
    // depend on the first user having left already.
    ASSERT_TRUE(client.Login(std::string("gatherer") + std::to_string(c.frames)));
    auto ask = protocol::NewMessage(MessageType::kExtensionRequest);
    ask->PutUtfString(fd::kCmd, "batched");
    auto params = protocol::ParamObject::Create();
    params->PutInt("frames", c.frames);
    params->PutInt("bytes", c.bytes);
    ask->PutParamObject(fd::kParams, params);
    ASSERT_TRUE(client.Send(*ask));
    std::vector<std::string> got;
    // One more than the batch, for the answer from the other thread: 3 frames make four responses,
    // "other" last.
    while (got.size() < static_cast<std::size_t>(c.frames) + 1) {
      auto m = client.NextOf(MessageType::kExtensionResponse);
      ASSERT_TRUE(m.has_value()) << "after " << got.size() << " answers";
      const std::string cmd = m->body->GetUtfString(fd::kCmd);
      if (cmd == "batched") {
        EXPECT_EQ(m->body->GetParamObject(fd::kParams)->GetUtfString("value").size(),
                  static_cast<std::size_t>(c.bytes));
      }
      got.push_back(cmd);
    }
    std::vector<std::string> expected(static_cast<std::size_t>(c.frames), "batched");
    expected.push_back("other");
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(client.PingPong()) << "the session writes as before once the batch is done";
  }
}

TEST_F(SessionTest, StopTellsClientsAndAcceptsNoMore) {
  RawClient client(server_->Port());
  ASSERT_TRUE(client.Login("asha"));
  // Read while the server still runs, for the connection attempt after the stop.
  const auto port = server_->Port();
  // On its own thread, so the client can read its goodbye while Stop is under way.
  std::thread stopper([&] { server_->Stop(); });
  ExpectClosedWith(client, "shutdown");
  // Reached even if the check above fails, as that returns only from its helper; a thread
  // destroyed unjoined would end the whole test program. It also ensures Stop has finished before
  // the late client tries to connect.
  stopper.join();
  RawClient late(port);
  EXPECT_FALSE(late.Connected());
}

}  // namespace
}  // namespace server::net::test
