/*
 * Checks the lobby's side of the connection over loopback: which requests go out on entry and
 * when, and what entity each answer from the server turns into. The main fixture logs in, waits
 * for the lobby, notes the engine time and removes the listener entities, so that what the handler
 * makes stays in the shared network context. A test then reads what the server recorded, or pushes
 * an answer with Answer() and looks up the resulting entities. A second fixture loads the lobby
 * scene with no login, and the last test walks the protocol's own command list.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "client/core/NetworkListenerGroup.h"
#include "client/ecs/NetworkContext.h"
#include "platform/analytics/Analytics.h"
#include "platform/netlib/Room.h"
#include "protocol/Commands.h"
#include "protocol/ParamArray.h"
#include "protocol/ParamObject.h"
#include "tests/support/ConnectionFixture.h"
#include "tests/support/LogCapture.h"

namespace nettest {
namespace {

// Expected at once on entry. The order here is free, since the test sorts both sides. Recorded()
// builds on this list, so a name added here is both recorded and expected.
const std::vector<std::string> kStartCommands = {
    "control.chips_diff",    "control.contests",    "control.fetch_daily_bonus", "control.fetch_profile",
    "control.video_request", "control.video_fetch", "control.check_my_contest",  "control.fetch_preference"};

// Works on a copy, because "control.chips" must stay out of kStartCommands: it comes later, and
// the comparison of the first eight requests would fail with it.
std::vector<std::string> Recorded() {
  std::vector<std::string> all = kStartCommands;
  all.push_back("control.chips");
  return all;
}

struct LagSeen final : IAnyPingPongCommandListener {
  void OnAnyPingPongCommand(NetworkEntity*, int value) override { lags.push_back(value); }
  std::vector<int> lags;
};

class LobbyHandlerTest : public ConnectionFixture {
 protected:
  LobbyHandlerTest() : ConnectionFixture(Recorded()) {}
  void SetUp() override {
    ConnectionFixture::SetUp();
    LoginConnectionService::singleton().Login("dev:asha");
    // A fatal failure here makes gtest skip the test body, so no test runs outside the lobby.
    ASSERT_TRUE(FramesUntil([&] { return InLobby(); }));
    // Read once the lobby is reached, so the delays measured from it leave out the time the login
    // took.
    lobbyStart = eng->Time().time;
    // The lobby's screens use their answers up; these tests read the handler's entities themselves.
    Frames(1);
    DestroyGroupEntities(NetworkListenerGroup(*contexts));
    Frames(1);
  }
  // Counts since the server's record began, so a test can wait for the first and then the second
  // request of one name.
  std::size_t Count(const std::string& cmd) {
    const auto received = server->Received();
    return static_cast<std::size_t>(
        std::count_if(received.begin(), received.end(), [&](const auto& r) { return r.cmd == cmd; }));
  }
  // Returns all matches rather than the first, so a caller can tell a missing entity from a
  // duplicated one.
  std::vector<NetworkEntity*> ObjectVars(const std::string& key) {
    std::vector<NetworkEntity*> found;
    for (NetworkEntity* e : Entities(NetworkMatcher::ObjectVar()))
      if (e->objectVar().key == key) found.push_back(e);
    return found;
  }
  // The context hands out base pointers. The cast is unchecked and relies on the network context
  // holding NetworkEntity objects.
  std::vector<NetworkEntity*> Entities(const ecs::Matcher& matcher) {
    std::vector<NetworkEntity*> typed;
    for (ecs::Entity* e : contexts->network.GetEntities(matcher))
      typed.push_back(static_cast<NetworkEntity*>(e));
    return typed;
  }
  double lobbyStart = 0;
  // A member, not a local: it outlives the frames TearDown still runs, in which more reports may come.
  LagSeen seen;
};

TEST_F(LobbyHandlerTest, EnteringTheLobbySendsEightCommandsAtOnceAndTheChipsOneAndTwoSecondsLater) {
  std::vector<testsupport::ReceivedRequest> received;
  // The lambda stores each snapshot in received, so the checks below see the very list that ended
  // the wait, not a later one.
  ASSERT_TRUE(FramesUntil([&] { return (received = server->Received()).size() >= 8; }));
  EXPECT_LT(eng->Time().time - lobbyStart, 0.9) << "all at once, before the first delayed request";
  std::vector<std::string> cmds;
  for (const auto& r : received) {
    cmds.push_back(r.cmd);
    EXPECT_EQ(r.room, "The Lobby") << r.cmd;
    EXPECT_TRUE(r.params->FindUtfString("token")) << r.cmd;
  }
  // Arrival order is not part of the contract, so both lists are sorted before they are compared.
  std::sort(cmds.begin(), cmds.end());
  std::vector<std::string> expected = kStartCommands;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(cmds, expected) << "the chips wait";
  for (const auto& r : received) {
    if (r.cmd == "control.fetch_preference") {
      EXPECT_EQ(*r.params->FindUtfString("preferenceKey"), "news");
    }
    if (r.cmd == "control.video_fetch") {
      EXPECT_EQ(r.params->FindBool("is-video-seen"), false);
    }
  }

  ASSERT_TRUE(FramesUntil([&] { return Count("control.chips") == 1; }));
  const double first = eng->Time().time - lobbyStart;
  ASSERT_TRUE(FramesUntil([&] { return Count("control.chips") == 2; }));
  const double second = eng->Time().time - lobbyStart;
  // Game time (a fixed 1/60 s a frame), plus the frames a token and the loopback take on a busy machine.
  EXPECT_GE(first, 1.0);
  // The bound stays below 2.0, so a first request that came with the second delay would fail.
  EXPECT_LT(first, 1.9);
  EXPECT_GE(second, 2.0);
  EXPECT_LT(second, 2.9);
  // The second request was seen at 2.0 s or later, so this runs past 4.0 s: a timer that kept
  // repeating each second would have shown a third request at 3 s.
  Seconds(2.0f);
  SettleFrames(6);
  EXPECT_EQ(Count("control.chips"), 2u) << "and no more";
}

TEST_F(LobbyHandlerTest, EachAnswerBecomesTheVariableEntityItsScreensListenFor) {
  auto chips = protocol::ParamObject::Create();
  // Does not fit in 32 bits (the unsigned maximum is 4,294,967,295), so a narrowing on the way
  // would change the value. The negative difference below checks the sign in the same way.
  chips->PutLong("chips", 5'000'000'000);
  Answer("The Lobby", "chips", chips);
  auto diff = protocol::ParamObject::Create();
  diff->PutLong("chips_diff", -250);
  Answer("The Lobby", "chips_diff", diff);
  auto pending = protocol::ParamObject::Create();
  auto list = protocol::ParamArray::Create();
  list->AddParamObject(protocol::ParamObject::Create());
  pending->PutParamArray("list", list);
  Answer("The Lobby", "coin_transfer_req", pending);

  std::vector<std::pair<std::string, std::int64_t>> longs;
  for (NetworkEntity* e : Entities(NetworkMatcher::LongVar()))
    longs.emplace_back(e->longVar().name, e->longVar().value);
  // The context promises no order here, so the pairs are sorted. Comparing the whole list also
  // catches an extra long variable.
  std::sort(longs.begin(), longs.end());
  EXPECT_EQ(longs, (std::vector<std::pair<std::string, std::int64_t>>{{"chips", 5'000'000'000},
                                                                      {"chips_diff", -250}}));
  const auto arrays = Entities(NetworkMatcher::ArrayVar());
  ASSERT_EQ(arrays.size(), 1u);
  EXPECT_EQ(arrays.front()->arrayVar().name, "pending_request");
  EXPECT_EQ(arrays.front()->arrayVar().value->Size(), 1u);

  // Whole payloads, under their own names, but for the two transfer answers.
  const std::vector<std::pair<std::string, std::string>> objects = {
      {"coin_transfer_response", "coin_transfer_result"},
      {"points_transfer_response", "points_transfer_response"},
      {"fetch_daily_bonus", "fetch_daily_bonus"},
      {"fetch_profile", "fetch_profile"},
      {"video_fetch", "video_fetch"},
      {"check_my_contest", "check_my_contest"},
      {"video_request", "video_request"},
      {"contests_info", "contests_info"},
      {"fetch_boot_amounts", "fetch_boot_amounts"},
      {"fetch_preference", "fetch_preference"},
      {"contests", "contests"}};
  // Entities pile up over the loop, so each key must be made by one command alone. The "for" entry
  // carries the command's name and shows that the entity holds this answer's payload, not
  // another's.
  for (const auto& [cmd, key] : objects) {
    auto payload = protocol::ParamObject::Create();
    payload->PutUtfString("for", cmd);
    Answer("The Lobby", cmd, payload);
    const auto found = ObjectVars(key);
    ASSERT_EQ(found.size(), 1u) << cmd;
    EXPECT_EQ(found.front()->objectVar().value->GetUtfString("for"), cmd);
  }
  // The transfer answer is kept as "coin_transfer_result"; a second entity under the command's own
  // name would be a mistake.
  EXPECT_TRUE(ObjectVars("coin_transfer_response").empty());
}

TEST_F(LobbyHandlerTest, AnswersItDoesNotKnowOrThatLackTheirValueAreLoggedAndMakeNothing) {
  testsupport::LogCapture log;
  // Taken before the answers, so the last check can bound what they added. It allows one more
  // entity because a lag report may arrive meanwhile.
  const auto before = contexts->network.GetEntities().size();
  Answer("The Lobby", "notification", protocol::ParamObject::Create());
  Answer("The Lobby", "Chips", protocol::ParamObject::Create());  // names are compared exactly
  Answer("The Lobby", "chips", protocol::ParamObject::Create());  // no "chips" in it
  EXPECT_TRUE(log.Contains("Action for cmd=notification not found!"));
  EXPECT_TRUE(log.Contains("Action for cmd=Chips not found!"));
  EXPECT_TRUE(log.Contains("Response chips has no 64-bit \"chips\"; ignored"));
  Frames(1);
  EXPECT_EQ(contexts->network.GetEntities(NetworkMatcher::LongVar()).size(), 0u);
  EXPECT_LE(contexts->network.GetEntities().size(), before + 1) << "at most a lag report";
}

TEST_F(LobbyHandlerTest, LagReportsBecomeCommandsForTheLagWatch) {
  Frames(2);  // the lobby's pipeline has started
  // Must come after SetUp, which destroys the listener entities and would have taken this one too.
  contexts->network.CreateEntity()->AddAnyPingPongCommandListener(&seen);
  Client().EnableLagMonitor(true, std::chrono::milliseconds(20), 1);  // the lobby's 5 s, made quick
  ASSERT_TRUE(FramesUntil([&] { return !seen.lags.empty(); }));
  // The value is a whole number and loopback is quick, so zero has to pass.
  EXPECT_GE(seen.lags.front(), 0);
}

// Without a connection the lobby sends nothing (and the disconnect watch takes the player back to
// "Login"), but the screen is still reported.
class LobbyWithoutConnectionTest : public testsupport::ProgramFixture {};

TEST_F(LobbyWithoutConnectionTest, SendsNothingAndStillReportsTheScreen) {
  scenes::RegisterScenes(*eng);
  testsupport::LogCapture log;
  // The reports are static and outlast a test, so an earlier test's lobby screen could otherwise
  // satisfy the search below.
  analytics::Analytics::ClearReports();
  eng->LoadScene(scenes::kDashboard);
  Frames(3);
  const auto reports = analytics::Analytics::Reports();
  EXPECT_NE(std::find(reports.begin(), reports.end(), "screen Dashboard Dashboard"), reports.end());
  EXPECT_FALSE(log.Contains("control.")) << "no command was queued";
  EXPECT_EQ(eng->ActiveSceneName(), scenes::kLogin);
  // Runs past both delayed chips requests, due one and two seconds after entry, to show that
  // leaving the lobby left no timer behind that still sends.
  Seconds(3.0f);
  EXPECT_FALSE(log.Contains("control.chips")) << "nor later";
}

// Every response the list gives the lobby has a reader there. The account's deletion goes last: it
// starts the second link of a merge.
TEST_F(LobbyHandlerTest, EveryResponseTheListGivesTheLobbyHasAReader) {
  testsupport::LogCapture log;
  std::vector<std::string_view> responses;
  for (const protocol::Command& c : protocol::kCommands) {
    if (c.direction == protocol::Direction::kToClient && protocol::InLobby(c.place))
      responses.push_back(c.wire);
  }
  // Moves the deletion to the end and keeps the others in the list's order.
  std::stable_partition(responses.begin(), responses.end(),
                        [](std::string_view r) { return r != protocol::response::kDeleteUser; });
  for (const std::string_view cmd : responses) {
    Answer("The Lobby", std::string(cmd), protocol::ParamObject::Create());
    // An empty payload may well be logged as lacking its value; what counts is the "not found"
    // line. The name is matched up to " not found!", so a line about "chips_diff" is not taken for
    // one about "chips".
    EXPECT_FALSE(log.Contains("Action for cmd=" + std::string(cmd) + " not found!")) << cmd;
  }
  Answer("The Lobby", "not_in_the_list", protocol::ParamObject::Create());
  EXPECT_TRUE(log.Contains("Action for cmd=not_in_the_list not found!")) << "the check can fail";
}

}  // namespace
}  // namespace nettest
