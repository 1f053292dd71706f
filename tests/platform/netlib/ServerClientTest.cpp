/*
 * Runs ServerClient against a live loopback server, from connecting and signing in through rooms,
 * variables and extension requests to the ways a session ends. A test sends a request, then waits
 * while ProcessEvents is pumped; the recorded events and the client's own view of rooms and users
 * are then compared with what the server should have caused. Event counts accumulate from the
 * client's creation, so a wait for a repeated event has to name the new total. Checks that
 * something did not happen first let traffic settle, as an early look would pass for the wrong
 * reason.
 */
#include "platform/netlib/ServerClient.h"

#include <gtest/gtest.h>

#include <thread>

#include "LoopbackFixture.h"
#include "platform/netlib/Room.h"
#include "platform/netlib/User.h"
#include "protocol/ErrorCode.h"
#include "protocol/ParamArray.h"

namespace netlib::test {
namespace {

using T = ServerEventType;

// Keeps the order of the room's user list, so comparing the result checks the order of the users
// as well as who is there.
std::vector<std::string> UserNames(const Room& room) {
  std::vector<std::string> names;
  for (const auto& u : room.GetUserList())
    names.push_back(u->Name());
  return names;
}

TEST_F(LoopbackTest, ConnectLoginAndJoinTheLobby) {
  RecordingClient c;
  EXPECT_FALSE(c->IsConnected());
  Enter(c, "asha");
  EXPECT_TRUE(c->IsConnected());
  EXPECT_EQ(c->ConnectionMode(), "socket");
  EXPECT_NE(ServerClient::Version().find("protocol 1"), std::string::npos);

  const auto login = c.Of(T::kLogin).back();
  ASSERT_TRUE(login.user);
  EXPECT_EQ(login.user->Name(), "asha");
  EXPECT_TRUE(login.user->IsItMe());
  // Compares the handles and not the names: the login event and MySelf must refer to one User
  // object.
  EXPECT_EQ(c->MySelf(), login.user);
  EXPECT_EQ(c->CurrentZone(), "TeenPatti");
  ASSERT_TRUE(c->GetRoomByName("The Lobby"));

  const auto join = c.Of(T::kRoomJoin).back();
  ASSERT_TRUE(join.room);
  EXPECT_EQ(join.room->Name(), "The Lobby");
  EXPECT_TRUE(join.room->IsJoined());
  EXPECT_EQ(c->LastJoinedRoom(), join.room);
  EXPECT_EQ(c->GetJoinedRooms().size(), 1u);
  EXPECT_TRUE(c->MySelf()->IsJoinedInRoom(join.room));
  EXPECT_EQ(UserNames(*join.room), std::vector<std::string>{"asha"});
}

TEST_F(LoopbackTest, EventsWaitForProcessEventsOnTheCallingThread) {
  RecordingClient c;
  // A default-constructed id stands for no thread, so the comparison at the end fails if the
  // listener never ran.
  std::thread::id listenerThread;
  c->AddEventListener(T::kConnection,
                      [&](const ServerEvent&) { listenerThread = std::this_thread::get_id(); });
  c->Connect(Config());
  const auto deadline = std::chrono::steady_clock::now() + kWait;
  // Polls the queue length itself, because WaitFor would call ProcessEvents and deliver the very
  // event that has to be seen waiting.
  while (c->PendingEventCount() == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_GT(c->PendingEventCount(), 0u);
  EXPECT_TRUE(c.events.empty()) << "nothing is delivered before ProcessEvents";
  c->ProcessEvents();
  EXPECT_EQ(c.Count(T::kConnection), 1u);
  EXPECT_EQ(listenerThread, std::this_thread::get_id());
}

TEST_F(LoopbackTest, ConnectionToNoServerReportsFailure) {
  // port_ keeps its number after the stop, so Config() still names the port where the server used
  // to listen. TearDown calls Stop once more, which Stop has to tolerate.
  server_->Stop();
  RecordingClient c;
  c->Connect(Config());
  ASSERT_TRUE(c.WaitFor(T::kConnection));
  EXPECT_FALSE(c.Of(T::kConnection).back().success);
  EXPECT_FALSE(c.Of(T::kConnection).back().errorMessage.empty());
  // A failed attempt is reported once, as a kConnection without success; there was no established
  // connection to lose.
  EXPECT_EQ(c.Count(T::kConnectionLost), 0u);
}

// Refuses whatever login it is given with code 200. The argument "guest" is what fills {0} in the
// client's template; the last string does not show up in the rendered message.
class RefusingCheck : public server::net::LoginCheck {
 public:
  server::net::LoginDecision Check(const server::net::LoginRequest&) override {
    return server::net::LoginDecision::Refuse(200, {"guest"}, "test refusal");
  }
};

// Sends three logins over one connection, each refused for a different cause: a bad token, an
// unknown zone, and a login check put in place while the server runs.
TEST_F(LoopbackTest, LoginErrorsRenderTheirTemplates) {
  RecordingClient c;
  c->Connect(Config());
  ASSERT_TRUE(c.WaitFor(T::kConnection));

  auto bad = protocol::ParamObject::Create();
  bad->PutUtfString("token", "not-a-dev-token");
  // The template is set through a static call, not on c, and before the login, so that it is there
  // when the refusal is rendered. The server supplies "bad token" for {0}, which gives "refused:
  // bad token".
  ServerClient::SetErrorMessage(static_cast<std::int32_t>(protocol::ErrorCode::kLoginRefused),
                                "refused: {0}");
  c->Login("", "", "TeenPatti", bad);
  ASSERT_TRUE(c.WaitFor(T::kLoginError));
  EXPECT_EQ(c.Of(T::kLoginError).back().errorMessage, "refused: bad token");

  c->Login("", "", "NoSuchZone", bad);
  // The first refusal is still in the record, so waiting for one would return at once and the
  // checks below would read the old event.
  ASSERT_TRUE(c.WaitFor(T::kLoginError, 2));
  EXPECT_EQ(c.Of(T::kLoginError).back().errorCode,
            static_cast<std::int32_t>(protocol::ErrorCode::kZoneUnknown));

  // The check is replaced on the running server; the token is the same as before, so the new code
  // 200 can only come from RefusingCheck.
  server_->GetZone().SetLoginCheck(std::make_shared<RefusingCheck>());
  ServerClient::SetErrorMessage(200, "You are a {0}, You can not play the game!!");
  c->Login("", "", "TeenPatti", bad);
  ASSERT_TRUE(c.WaitFor(T::kLoginError, 3));
  EXPECT_EQ(c.Of(T::kLoginError).back().errorCode, 200);
  EXPECT_EQ(c.Of(T::kLoginError).back().errorMessage, "You are a guest, You can not play the game!!");
  // A refused login leaves the connection open, which is what lets the attempts above share a
  // single Connect.
  EXPECT_TRUE(c->IsConnected());
}

TEST_F(LoopbackTest, RoomJoinErrorsCarryTheirCode) {
  RecordingClient c;
  Enter(c, "asha");
  c->JoinRoom("No Such Room");
  ASSERT_TRUE(c.WaitFor(T::kRoomJoinError));
  EXPECT_EQ(c.Of(T::kRoomJoinError).back().errorCode,
            static_cast<std::int32_t>(protocol::ErrorCode::kRoomUnknown));

  // A table of five is full for the sixth.
  std::vector<std::unique_ptr<RecordingClient>> players;
  // The clients are held by pointer because a RecordingClient's listeners capture its address;
  // moving one when the vector grows would leave them pointing at the old place. Passing false
  // skips the lobby, so the five meet at the table alone, which TableSettings limits to five
  // users.
  for (int i = 0; i < 5; ++i) {
    players.push_back(std::make_unique<RecordingClient>());
    Enter(*players.back(), "p" + std::to_string(i), false);
    JoinTable(*players.back(), "Table 1");
  }
  auto params = protocol::ParamObject::Create();
  params->PutUtfString("table", "Table 1");
  c->SendExtensionRequest("join_table", params);
  // The server's join refusal reaches the sender as an Error of the request (logged), not a join.
  Settle({c.get()});
  ServerClient::SetErrorMessage(202, "Room is full!!");
  c->JoinRoom("Table 1");
  // The unknown room was the first join error, so this one is the second.
  ASSERT_TRUE(c.WaitFor(T::kRoomJoinError, 2));
  EXPECT_EQ(c.Of(T::kRoomJoinError).back().errorMessage, "Room is full!!");
  // Neither the refused joins nor the unknown room move LastJoinedRoom away from the last join
  // that succeeded.
  EXPECT_EQ(c->LastJoinedRoom()->Name(), "The Lobby");
}

TEST_F(LoopbackTest, JoinDeliversVariablesAndUsersAndTheLastJoinedRoomFollows) {
  RecordingClient a, b;
  Enter(a, "asha");
  Enter(b, "bhavin");
  JoinTable(a, "Table 1");
  JoinTable(b, "Table 1");

  auto table = b->LastJoinedRoom();
  EXPECT_EQ(table->Group(), "table");
  // The table join does not leave the lobby: a client can be in several rooms at once, here the
  // lobby and the table.
  EXPECT_EQ(b->GetJoinedRooms().size(), 2u);
  ASSERT_TRUE(table->GetVariable("boot"));
  EXPECT_DOUBLE_EQ(table->GetVariable("boot")->GetDoubleValue(), 100.0);
  // TableSettings puts "boot" first and "gameState" second, so index 1 shows that the order
  // survives the trip to the client.
  EXPECT_EQ(table->GetVariables()[1]->Name(), "gameState");  // the room's order
  EXPECT_EQ(UserNames(*table), (std::vector<std::string>{"asha", "bhavin"}));
  // One User object per user, shared by the lobby's and the table's lists.
  EXPECT_EQ(table->GetUserList()[0],
            b->GetRoomByName("The Lobby")->GetUserById(table->GetUserList()[0]->Id()));

  ASSERT_TRUE(a.WaitFor(T::kUserEnterRoom, 2));  // bhavin entering the lobby, then the table
  const auto entered = a.Of(T::kUserEnterRoom).back();
  EXPECT_EQ(entered.user->Name(), "bhavin");
  EXPECT_EQ(entered.room->Name(), "Table 1");
}

TEST_F(LoopbackTest, VariableUpdatesReachExactlyTheRoomsUsers) {
  RecordingClient a, b, c;
  // The lobby is skipped on purpose: user variables go to whoever shares a room with the user, so
  // meeting there would bring chirag the updates that must not reach him.
  Enter(a, "asha", false);
  Enter(b, "bhavin", false);
  Enter(c, "chirag", false);
  JoinTable(a, "Table 1");
  JoinTable(b, "Table 1");
  JoinTable(c, "Table 2");
  Settle({a.get(), b.get(), c.get()});
  // The joins produce events of their own. Once they have settled, clearing the records lets the
  // counts below start from zero.
  a.events.clear();
  b.events.clear();
  c.events.clear();

  // A client-writable room variable, then one the room keeps to itself.
  a->SetRoomVariables({RoomVariable::Create("dealerImageNumber", protocol::ParamValue::Int(2))});
  // "boot" is missing from clientWritableVariables, so the server refuses this change while
  // accepting the one before it.
  a->SetRoomVariables({RoomVariable::Create("boot", protocol::ParamValue::Double(1.0))});
  ASSERT_TRUE(b.WaitFor(T::kRoomVariablesUpdate));
  ASSERT_TRUE(a.WaitFor(T::kRoomVariablesUpdate));
  const auto update = b.Of(T::kRoomVariablesUpdate).back();
  EXPECT_EQ(update.changedVars, std::vector<std::string>{"dealerImageNumber"});
  EXPECT_EQ(update.room->GetVariable("dealerImageNumber")->GetIntValue(), 2);

  // A user variable: to the user and to everyone sharing a room with it.
  a->SetUserVariables({UserVariable::Create("contest_id", protocol::ParamValue::Double(7.0))});
  // The sender is told of its own change too, through the same event as the others.
  ASSERT_TRUE(a.WaitFor(T::kUserVariablesUpdate));
  ASSERT_TRUE(b.WaitFor(T::kUserVariablesUpdate));
  const auto userUpdate = b.Of(T::kUserVariablesUpdate).back();
  EXPECT_EQ(userUpdate.user->Name(), "asha");
  EXPECT_EQ(userUpdate.changedVars, std::vector<std::string>{"contest_id"});
  EXPECT_DOUBLE_EQ(userUpdate.user->GetVariable("contest_id")->GetDoubleValue(), 7.0);

  // Gives a wrongly sent update time to arrive before the counts are taken as final.
  Settle({a.get(), b.get(), c.get()});
  EXPECT_EQ(a.Count(T::kRoomVariablesUpdate), 1u) << "the refused \"boot\" changed nothing";
  // The sender's own copy still reads 100, so the refused 1.0 has not stayed behind in its view of
  // the room.
  EXPECT_DOUBLE_EQ(a->LastJoinedRoom()->GetVariable("boot")->GetDoubleValue(), 100.0);
  EXPECT_EQ(c.Count(T::kRoomVariablesUpdate), 0u);
  EXPECT_EQ(c.Count(T::kUserVariablesUpdate), 0u);
}

TEST_F(LoopbackTest, RemovedRoomVariableIsListedAndReadsAsNone) {
  RecordingClient a;
  Enter(a, "asha", false);
  JoinTable(a, "Table 1");
  // Taken before the removal, to show that dropping the variable from the room leaves an object
  // held by the caller unchanged.
  auto held = a->LastJoinedRoom()->GetVariable("gameState");
  protocol::ParamObject removal;
  // A null value in the set is what removes a variable. The change is made on the server's room
  // directly, since "gameState" is not one that clients may write.
  removal.PutNull("gameState");
  server_->GetZone().FindRoom("Table 1")->SetVariables(removal);
  ASSERT_TRUE(a.WaitFor(T::kRoomVariablesUpdate));
  EXPECT_EQ(a.Of(T::kRoomVariablesUpdate).back().changedVars, std::vector<std::string>{"gameState"});
  EXPECT_EQ(a->LastJoinedRoom()->GetVariable("gameState"), nullptr);
  EXPECT_EQ(held->GetStringValue(), "Waiting") << "a variable already handed out keeps its value";
}

TEST_F(LoopbackTest, ExtensionRequestsReachZoneAndRoomHandlers) {
  RecordingClient a, b;
  Enter(a, "asha");
  Enter(b, "bhavin");
  JoinTable(a, "Table 1");
  JoinTable(b, "Table 1");

  auto params = protocol::ParamObject::Create();
  // Five billion does not fit in 32 bits, so the echo would differ if the value were narrowed on
  // the way.
  params->PutLong("chips", 5'000'000'000LL);
  params->PutParamArray("list", protocol::ParamArray::Create());
  a->SendExtensionRequest("echo", params);
  ASSERT_TRUE(a.WaitFor(T::kExtensionResponse));
  auto echo = a.Of(T::kExtensionResponse).back();
  EXPECT_EQ(echo.cmd, "echo");
  // Compares contents, because the answer is decoded into an object separate from the one that was
  // sent.
  EXPECT_EQ(*echo.params, *params);
  // An answer from a zone handler names no room; the broadcast further down, sent by a room, does.
  EXPECT_EQ(echo.room, nullptr);

  auto bet = protocol::ParamObject::Create();
  bet->PutDouble("bet", 20.0);
  // The room argument sends the command to the handler that InstallTable put on the table. That
  // handler sets "lastBet" and then broadcasts, so b, who asked for nothing, gets both a variable
  // update and a notification.
  a->SendExtensionRequest("control.place_bet", bet, a->LastJoinedRoom());
  ASSERT_TRUE(b.WaitFor(T::kExtensionResponse));
  auto note = b.Of(T::kExtensionResponse).back();
  EXPECT_EQ(note.cmd, "notification");
  EXPECT_EQ(note.room, b->LastJoinedRoom());
  EXPECT_DOUBLE_EQ(note.params->GetParamObject("place_bet")->GetDouble("bet"), 20.0);
  ASSERT_TRUE(b.WaitFor(T::kRoomVariablesUpdate));

  // Unknown commands, failing handlers and rooms not joined are refused without ending the session.
  a->SendExtensionRequest("no_such_command", nullptr);
  a->SendExtensionRequest("boom", nullptr);
  a->SendExtensionRequest("control.place_bet", bet, a->GetRoomByName("Nowhere"));
  a->SendExtensionRequest("echo", params);
  // The first echo and the bet's notification were a's first two responses; the third is the echo
  // sent after the refused requests, so the session outlived them.
  ASSERT_TRUE(a.WaitFor(T::kExtensionResponse, 3));
  EXPECT_TRUE(a->IsConnected());
}

// Requests sent back to back while the caller polls without pause: echoes of every size (some beyond one
// read of either side's buffer) come back whole and in order, and the server's goodbye is the last thing
// delivered.
TEST_F(LoopbackTest, PipelinedAnswersArriveWholeAndInOrder) {
  RecordingClient a;
  Enter(a, "asha", false);
  // The server's own object for this user, needed later to close the connection from the server
  // side.
  const auto user = server_->GetZone().FindUserByName(a->MySelf()->Name());
  ASSERT_NE(user, nullptr);
  constexpr int kRequests = 400;
  // Sizes repeat with the sequence number: 5 % 4 is 1, so request 5 carries 700 bytes. The
  // listener works out the same size from the "seq" it gets back.
  const std::size_t sizes[] = {1, 700, 5'000, 40'000};
  int next = 0;
  std::vector<std::int32_t> seen;
  a->AddEventListener(T::kExtensionResponse, [&](const ServerEvent& e) {
    const std::int32_t seq = e.params->GetInt("seq");
    seen.push_back(seq);
    EXPECT_EQ(e.params->GetUtfString("pad").size(), sizes[static_cast<std::size_t>(seq) % std::size(sizes)]);
  });
  const auto deadline = std::chrono::steady_clock::now() + kWait;
  while (seen.size() < static_cast<std::size_t>(kRequests) && std::chrono::steady_clock::now() < deadline) {
    // Keeps at most eight requests unanswered: with 12 answers seen and next at 20, nothing is
    // sent until another answer arrives. The loop keeps calling ProcessEvents meanwhile.
    if (next < kRequests && next - static_cast<int>(seen.size()) < 8) {
      auto params = protocol::ParamObject::Create();
      params->PutInt("seq", next);
      params->PutUtfString("pad", std::string(sizes[static_cast<std::size_t>(next) % std::size(sizes)], 'p'));
      ASSERT_TRUE(a->SendExtensionRequest("echo", params));
      ++next;
    }
    a->ProcessEvents();
  }
  ASSERT_EQ(seen.size(), static_cast<std::size_t>(kRequests));
  for (int i = 0; i < kRequests; ++i)
    ASSERT_EQ(seen[static_cast<std::size_t>(i)], i);

  // A last burst, and the server closes while its answers are on their way: what is delivered comes in
  // order and before ConnectionLost, and nothing after it.
  for (int i = 0; i < 20; ++i) {
    // Numbering goes on from 400, so an answer's place in seen still equals its number. No limit
    // on unanswered requests applies here, which leaves answers outstanding when the server
    // closes.
    auto params = protocol::ParamObject::Create();
    params->PutInt("seq", kRequests + i);
    params->PutUtfString("pad",
                         std::string(sizes[static_cast<std::size_t>(kRequests + i) % std::size(sizes)], 'p'));
    ASSERT_TRUE(a->SendExtensionRequest("echo", params));
  }
  a->ProcessEvents();
  user->Disconnect("kick", "bye");
  ASSERT_TRUE(a.WaitFor(T::kConnectionLost));
  // Gives stray events time to show up behind ConnectionLost, which has to stay last in the
  // record.
  Settle({a.get()});
  EXPECT_EQ(a.events.back().type, T::kConnectionLost);
  EXPECT_EQ(a.events.back().reason, "kick");
  // Some of the last 20 answers may be cut off, so the length is not checked. If seven of them
  // arrive, seen must hold exactly 0 to 406 without a gap.
  for (std::size_t i = 0; i < seen.size(); ++i)
    ASSERT_EQ(seen[i], static_cast<std::int32_t>(i));
}

TEST_F(LoopbackTest, LeavingReportsEveryonesExitAndClearsTheRoom) {
  RecordingClient a, b;
  Enter(a, "asha", false);
  Enter(b, "bhavin", false);
  JoinTable(a, "Table 1");
  JoinTable(b, "Table 1");
  b->SetUserVariables({UserVariable::Create("contest_id", protocol::ParamValue::Double(3.0))});
  // Waits until a's copy of bhavin holds "contest_id", as the end of the test reads it after he
  // has left.
  ASSERT_TRUE(a.WaitFor(T::kUserVariablesUpdate));

  // The handle is kept from before the exit, because a's client forgets the user afterwards and a
  // lookup by id then finds nothing.
  auto bhavin = a->LastJoinedRoom()->GetUserById(b->MySelf()->Id());
  ASSERT_TRUE(bhavin);
  b->LeaveRoom();
  ASSERT_TRUE(a.WaitFor(T::kUserExitRoom));
  ASSERT_TRUE(b.WaitFor(T::kUserExitRoom));
  EXPECT_EQ(a.Of(T::kUserExitRoom).back().user, bhavin);
  EXPECT_EQ(UserNames(*a->LastJoinedRoom()), std::vector<std::string>{"asha"});
  EXPECT_EQ(a->GetUserById(bhavin->Id()), nullptr) << "a user sharing no room is forgotten";

  const auto own = b.Of(T::kUserExitRoom).back();
  EXPECT_TRUE(own.user->IsItMe());
  EXPECT_FALSE(own.room->IsJoined());
  EXPECT_EQ(b->LastJoinedRoom(), own.room);  // still the last joined room, no longer joined
  EXPECT_FALSE(b->MySelf()->IsJoinedInRoom(own.room));

  // The locally kept values of a departed user can be set to none.
  bhavin->SetVariablesNull();
  // The entry stays and holds null. A removed room variable differs: looking it up returns
  // nullptr.
  ASSERT_TRUE(bhavin->GetVariable("contest_id"));
  EXPECT_TRUE(bhavin->GetVariable("contest_id")->IsNull());
}

TEST_F(LoopbackTest, DisconnectIsDetectedOnBothSides) {
  RecordingClient a, b;
  Enter(a, "asha");
  Enter(b, "bhavin");
  b->Disconnect();
  ASSERT_TRUE(b.WaitFor(T::kConnectionLost));
  // Even a disconnect the client asked for is reported through the event queue, with a reason that
  // tells it from a kick or a shutdown.
  EXPECT_EQ(b.Of(T::kConnectionLost).back().reason, "manual");
  EXPECT_FALSE(b->IsConnected());
  // asha hears of it because both are in the lobby, which this fixture configures to announce its
  // users.
  ASSERT_TRUE(a.WaitFor(T::kUserExitRoom));
  EXPECT_EQ(a.Of(T::kUserExitRoom).back().user->Name(), "bhavin");
  EXPECT_FALSE(b->JoinRoom("The Lobby")) << "senders refuse while disconnected";

  server_->Stop();
  ASSERT_TRUE(a.WaitFor(T::kConnectionLost));
  EXPECT_EQ(a.Of(T::kConnectionLost).back().reason, "shutdown");
}

TEST_F(LoopbackTest, SecondLoginOfTheSameUserReplacesTheFirst) {
  RecordingClient first, second;
  Enter(first, "asha");
  Enter(second, "asha");
  // Entering the second client pumps that client alone, so the first one learns of its loss when
  // this wait processes its queue.
  ASSERT_TRUE(first.WaitFor(T::kConnectionLost));
  EXPECT_EQ(first.Of(T::kConnectionLost).back().reason, "replaced");
  EXPECT_TRUE(second->IsConnected());
}

TEST_F(LoopbackTest, LagMonitorReportsTheMeanRoundTrip) {
  RecordingClient a;
  Enter(a, "asha");
  a->EnableLagMonitor(true, std::chrono::milliseconds(50), 10);
  ASSERT_TRUE(a.WaitFor(T::kPingPong, 3));
  for (const auto& e : a.Of(T::kPingPong)) {
    EXPECT_GE(e.lagValue, 0);
    EXPECT_LT(e.lagValue, 1000);
  }
  a->EnableLagMonitor(false);
  // An answer to a ping already sent may still come in after switching off. It is drained before
  // the count is taken, and the longer wait that follows must add nothing.
  Settle({a.get()});
  const auto count = a.Count(T::kPingPong);
  Settle({a.get()}, std::chrono::milliseconds(200));
  EXPECT_EQ(a.Count(T::kPingPong), count);
}

TEST_F(LoopbackTest, ListenersRemovedDuringDispatchAreNotCalledAgain) {
  RecordingClient a, b;
  Enter(a, "asha");
  int calls = 0;
  a->AddEventListener(T::kUserEnterRoom, [&](const ServerEvent&) {
    ++calls;
    // This also drops the recorder that RecordingClient installed, so a.events stops growing and
    // WaitFor on a could no longer see new events. That is why the wait below watches calls.
    a->RemoveAllEventListeners();
  });
  Enter(b, "bhavin", false);
  b->JoinRoom("The Lobby");
  ASSERT_TRUE(PumpUntil({a.get(), b.get()}, [&] { return calls == 1; }));
  const auto recorded = a.events.size();
  RecordingClient c;
  // Another user in the lobby would raise kUserEnterRoom for a again; calls would become 2 if the
  // listener were still attached.
  Enter(c, "chirag");
  Settle({a.get(), b.get(), c.get()});
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(a.events.size(), recorded);
}

}  // namespace
}  // namespace netlib::test

namespace netlib::test {
namespace {

// Shortens the idle time through the Configure hook, which SetUp calls before it builds the
// server, so the limit holds from the first connection.
class ShortIdleTest : public LoopbackTest {
 protected:
  void Configure(server::net::ServerConfig& config) override { config.idleTimeout = std::chrono::seconds(2); }
};

// The server drops connections silent for its idle time; the library's keep-alive pings prevent that for a
// client that simply has nothing to say.
TEST_F(ShortIdleTest, KeepAliveOutlastsTheServersIdleTimeOut) {
  RecordingClient a;
  Enter(a, "asha");
  // Waits 3.5 s, well past the 2 s limit, and makes no request of its own in that time.
  Settle({a.get()}, std::chrono::milliseconds(3500));
  EXPECT_EQ(a.Count(ServerEventType::kConnectionLost), 0u);
  EXPECT_TRUE(a->IsConnected());
}

}  // namespace
}  // namespace netlib::test
