/*
 * Exercises the table scene's handling of server traffic end to end: a real client and server
 * exchange joins, variables and extension messages, and the tests look at the entities, toasts,
 * log lines and outgoing requests that result. Asha is the program under test and moves only when
 * frames run; ravi is a second client whose events the test processes itself. Room and player
 * variables are consumed as soon as they are made, so an observer on their groups copies each one
 * into a list. Requests wait for the server, so nearly every step is followed by a bounded wait on
 * its visible effect.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "client/ecs/ContextsExtensions.h"
#include "client/ecs/Refs.h"
#include "client/ecs/TeenPattiContext.h"
#include "platform/netlib/Room.h"
#include "platform/netlib/RoomVariable.h"
#include "platform/netlib/User.h"
#include "platform/netlib/UserVariable.h"
#include "protocol/Commands.h"
#include "protocol/ParamObject.h"
#include "tests/support/ConnectionFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SignInOther.h"

namespace nettest {
namespace {

// Builds the payload for Ask from name and number pairs. Values go in as longs, so a removal,
// which needs a null, is built by hand instead.
std::shared_ptr<protocol::ParamObject> Vars(
    std::initializer_list<std::pair<const char*, std::int64_t>> values) {
  auto vars = protocol::ParamObject::Create();
  for (const auto& [name, value] : values)
    vars->PutLong(name, value);
  return vars;
}

// What the handler delivered to the table systems, as it was made (the systems consume it at once).
struct Delivery {
  bool room = false;   // a room variable; else a player variable
  std::string name;    // the variable's, empty when it carries none
  std::string userId;  // of a player variable
  int index = 0;       // the entity's creation index
};

class Deliveries final : public ecs::IGroupObserver {
 public:
  // Copies what it needs during the callback, because the entity may be consumed before the test
  // looks. The observer sits on two groups, and the component present on the entity tells which
  // kind of variable arrived.
  void OnEntityAdded(ecs::Group&, ecs::Entity& entity, int, ecs::Component*) override {
    auto& e = static_cast<TeenPattiEntity&>(entity);
    Delivery d;
    d.index = e.creationIndex();
    if (e.hasRoomVariable()) {
      d.room = true;
      // A removed variable arrives with a null value; the name then stays empty, which is what the
      // removal test looks for.
      if (e.roomVariable().value) d.name = e.roomVariable().value->Name();
    } else {
      d.userId = e.playerVariable().userId;
      if (e.playerVariable().value) d.name = e.playerVariable().value->Name();
    }
    list.push_back(d);
  }
  void OnEntityRemoved(ecs::Group&, ecs::Entity&, int, ecs::Component*) override {}
  void OnEntityUpdated(ecs::Group&, ecs::Entity&, int, ecs::Component*, ecs::Component*) override {}
  std::vector<Delivery> Rooms() const { return Of(true); }
  std::vector<Delivery> Players() const { return Of(false); }
  std::vector<Delivery> list;

 private:
  // Filters without reordering, so each result keeps the order of arrival.
  std::vector<Delivery> Of(bool room) const {
    std::vector<Delivery> out;
    for (const auto& d : list)
      if (d.room == room) out.push_back(d);
    return out;
  }
};

// Signed in as asha, in the lobby, then at the table scene (its pipeline started, no table joined yet).
// Another player, ravi, is a bare library client driven by the test.
class TableHandlerTest : public ConnectionFixture {
 protected:
  // The tests read these four commands back through server->Received().
  TableHandlerTest()
      : ConnectionFixture({"req::join::teenpatti", "req::join::teenpatti::referral", "control.chips",
                           "control.fetch_boot_amounts"}) {}
  void SetUp() override {
    ConnectionFixture::SetUp();
    LoginConnectionService::singleton().Login("dev:asha");
    ASSERT_TRUE(FramesUntil([&] { return InLobby(); }));
    SettleLobbyStart();
    // Drops what the server recorded during sign-in and in the lobby, so the exact request counts
    // in the tests cover the table scene alone.
    server->Forget();
    eng->LoadScene(scenes::kTeenPatti);
    Frames(2);
    // Observing starts once the scene is up, so the list holds only variables delivered from here
    // on.
    contexts->teenPatti.GetGroup(TeenPattiMatcher::RoomVariable()).AddObserver(&delivered);
    contexts->teenPatti.GetGroup(TeenPattiMatcher::PlayerVariable()).AddObserver(&delivered);
  }
  void TearDown() override {
    if (ravi) ravi->Disconnect();
    // The groups hold a pointer to a member of this test, so it is taken out before the base class
    // cleans up.
    contexts->teenPatti.GetGroup(TeenPattiMatcher::RoomVariable()).RemoveObserver(&delivered);
    contexts->teenPatti.GetGroup(TeenPattiMatcher::PlayerVariable()).RemoveObserver(&delivered);
    ConnectionFixture::TearDown();
  }

  // Connects and signs ravi in; he is in no room.
  void RaviSignsIn() { ravi = testsupport::SignInOther(server->Port(), "ravi", ClockUntil); }
  // Ravi's client belongs to no frame loop. His events are processed before each check, so the
  // condition sees the newest state his client has received.
  bool PumpRaviUntil(const std::function<bool()>& done) {
    return ClockUntil([&] {
      ravi->ProcessEvents();
      return done();
    });
  }
  // Waits on ravi alone, as his own program would: asha's frames do not run meanwhile.
  static bool ClockUntil(const std::function<bool()>& done) {
    // Gives up after a minute and returns false, so a caller has to assert the result; the
    // condition is tried about every 2 ms.
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < until) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  void RaviJoins(const std::string& room) {
    ravi->JoinRoom(room);
    ASSERT_TRUE(PumpRaviUntil([&] {
      // The lookup can give null while ravi's client does not know the room, hence both
      // conditions.
      const auto r = ravi->GetRoomByName(room);
      return r && r->IsJoined();
    }));
  }
  // Asks the server, in `room`, to set the sender's user variables or the room's variables.
  static void Ask(netlib::ServerClient& client, const std::string& room, const std::string& cmd,
                  std::shared_ptr<protocol::ParamObject> vars) {
    // The values travel nested under "vars". The call does not wait for the server, so a test must
    // wait for the effect before relying on it.
    auto params = protocol::ParamObject::Create();
    params->PutParamObject("vars", std::move(vars));
    client.SendExtensionRequest(cmd, params, client.GetRoomByName(room));
  }
  void AshaJoins(const std::string& room) {
    Client().JoinRoom(room);
    // Waits by running frames, since asha's join is handled by the scene's own pipeline. When this
    // returns, the handler's reaction to the join can be checked.
    ASSERT_TRUE(FramesUntil([&] {
      const auto r = Client().GetRoomByName(room);
      return r && r->IsJoined();
    }));
  }

  std::vector<TeenPattiEntity*> Entities(const ecs::Matcher& matcher) {
    std::vector<TeenPattiEntity*> typed;
    for (ecs::Entity* e : contexts->teenPatti.GetEntities(matcher))
      typed.push_back(static_cast<TeenPattiEntity*>(e));
    // Sorting by creation index gives a stable order, whatever order the context returns the
    // entities in.
    std::sort(typed.begin(), typed.end(),
              [](auto* a, auto* b) { return a->creationIndex() < b->creationIndex(); });
    return typed;
  }
  // Gives null when no entity carries the id, which several tests use as proof that no player was
  // made.
  TeenPattiEntity* PlayerWithId(const std::string& id) {
    return ContextsExtensions::GetEntityWithPlayerId(contexts->teenPatti, id);
  }
  // The numeric user id as text, the form in which player entities are looked up. The client must
  // be signed in, as MySelf() is dereferenced.
  static std::string Id(netlib::ServerClient& c) { return std::to_string(c.MySelf()->Id()); }

  std::shared_ptr<netlib::ServerClient> ravi;
  Deliveries delivered;
};

TEST_F(TableHandlerTest, TheTableAsksTheLobbyForTheChipsAndTheBootAmounts) {
  std::vector<testsupport::ReceivedRequest> received;
  // The condition also stores the snapshot it tested, so the checks below read the same list that
  // ended the wait. It accepts two or more, and the exact count is asserted afterwards so that a
  // surplus request fails.
  ASSERT_TRUE(FramesUntil([&] { return (received = server->Received()).size() >= 2; }));
  ASSERT_EQ(received.size(), 2u);
  for (const auto& r : received) {
    EXPECT_EQ(r.room, "The Lobby") << r.cmd;
    EXPECT_TRUE(r.params->FindUtfString("token")) << r.cmd;
  }
  std::vector<std::string> cmds = {received[0].cmd, received[1].cmd};
  // The order of the two requests is not part of the rule, so they are sorted before comparing.
  std::sort(cmds.begin(), cmds.end());
  EXPECT_EQ(cmds, (std::vector<std::string>{"control.chips", "control.fetch_boot_amounts"}));
}

TEST_F(TableHandlerTest, AJoinDeliversTheRoomVariablesFirstThenTheOwnPlayerThenTheOthers) {
  RaviSignsIn();
  RaviJoins("Table 1");
  Ask(*ravi, "Table 1", "set_my_vars", Vars({{"chips", 700}, {"slot", 2}}));
  Ask(*ravi, "Table 1", "set_room_vars", Vars({{"boot", 10}, {"pot", 0}}));
  // Both room variables must exist before asha joins; otherwise her join would deliver fewer than
  // the two expected below.
  ASSERT_TRUE(PumpRaviUntil([&] { return ravi->GetRoomByName("Table 1")->GetVariables().size() == 2; }));
  // Asha gets her chips while still outside the table, so it is the join that has to deliver them
  // as her player variable.
  Ask(Client(), "The Lobby", "set_my_vars", Vars({{"chips", 900}}));
  ASSERT_TRUE(FramesUntil([&] { return Client().MySelf()->GetVariable("chips") != nullptr; }));
  testsupport::LogCapture log;
  // From here the list covers the join alone: boot and pot for the room, then asha's chips and
  // ravi's chips and slot, so 2 room and 3 player deliveries.
  delivered.list.clear();
  // Works on a copy of the refs and puts it back with a panel the test made itself, so the join
  // has something to hide and the test keeps a pointer to check it.
  Refs refs = contexts->teenPatti.teenPattiRefs().value;
  refs.bootAmountSelectionPanel = &eng->CreateObject("BootSelection");
  contexts->teenPatti.ReplaceTeenPattiRefs(refs);

  AshaJoins("Table 1");
  EXPECT_TRUE(log.Contains("Room Join Successfully "));
  EXPECT_FALSE(refs.bootAmountSelectionPanel->ActiveSelf()) << "the boot selection is over";
  const auto rooms = delivered.Rooms();
  const auto players = delivered.Players();
  ASSERT_EQ(rooms.size(), 2u);
  ASSERT_EQ(players.size(), 3u);
  EXPECT_EQ(rooms[0].name, "boot");
  EXPECT_EQ(rooms[1].name, "pot");
  // Room and player variables are entities of one context, so their creation indexes can be
  // compared: the last room variable must come before the first player variable.
  EXPECT_LT(rooms.back().index, players.front().index) << "room variables first";
  EXPECT_EQ(players[0].userId, Id(Client()));
  EXPECT_EQ(players[0].name, "chips");
  EXPECT_EQ(players[1].userId, Id(*ravi));
  EXPECT_EQ(players[1].name, "chips");
  EXPECT_EQ(players[2].name, "slot");

  TeenPattiEntity* me = PlayerWithId(Id(Client()));
  TeenPattiEntity* other = PlayerWithId(Id(*ravi));
  ASSERT_NE(me, nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(me->isPlayer());
  EXPECT_TRUE(me->isPlayerSelf());
  EXPECT_FALSE(other->isPlayerSelf());
  // Ravi's 700 chips have been delivered as a variable, yet at this moment his player still shows
  // its starting value of 0.
  EXPECT_EQ(other->playerChips().value, 0);
  EXPECT_FALSE(other->isPlayerActive());
  EXPECT_EQ(other->playerCards().value, "");
  EXPECT_EQ(other->lastWinningAmount().value, 0);
}

TEST_F(TableHandlerTest, ArrivalsWithoutVariablesMakeNoPlayerUntilTheirFirstVariable) {
  // Asha is at the table first, so ravi's arrival reaches her as a user entering and not as part
  // of her own join.
  AshaJoins("Table 1");
  RaviSignsIn();
  testsupport::LogCapture log;
  RaviJoins("Table 1");
  ASSERT_TRUE(FramesUntil([&] { return log.Contains("User Enter in room Table 1"); }));
  const std::string raviId = Id(*ravi);
  EXPECT_EQ(PlayerWithId(raviId), nullptr);
  Ask(*ravi, "Table 1", "set_my_vars", Vars({{"chips", 50}}));
  ASSERT_TRUE(FramesUntil([&] { return PlayerWithId(raviId) != nullptr; }));
  // Only the last delivery is checked, because the wait ends on the player entity and not on a
  // number of variables.
  const auto vars = delivered.Players();
  ASSERT_FALSE(vars.empty());
  EXPECT_EQ(vars.back().userId, raviId);
  EXPECT_EQ(vars.back().name, "chips");

  // He leaves: his player is no longer one, his variables are cleared and he is off the room's list.
  ravi->LeaveRoom(ravi->GetRoomByName("Table 1"));
  // Either outcome counts as having left: the entity is gone, or it remains without the player
  // flag.
  ASSERT_TRUE(FramesUntil([&] { return !PlayerWithId(raviId) || !PlayerWithId(raviId)->isPlayer(); }));
  EXPECT_TRUE(log.Contains("User exit from room ravi"));
  EXPECT_EQ(Client().GetRoomByName("Table 1")->GetUserById(ravi->MySelf()->Id()), nullptr);
}

TEST_F(TableHandlerTest, AnExitOfAUserWithoutAPlayerStillClearsHimLocally) {
  AshaJoins("Table 1");
  RaviSignsIn();
  RaviJoins("Table 1");
  // Two users on the list show that asha's client has seen ravi enter; without this wait his exit
  // could come before she knew him. He never sets a variable, so no player exists for him.
  ASSERT_TRUE(FramesUntil([&] { return Client().GetRoomByName("Table 1")->GetUserList().size() == 2; }));
  const auto local = Client().GetRoomByName("Table 1")->GetUserById(ravi->MySelf()->Id());
  ASSERT_NE(local, nullptr);
  ravi->LeaveRoom(ravi->GetRoomByName("Table 1"));
  ASSERT_TRUE(FramesUntil([&] { return Client().GetRoomByName("Table 1")->GetUserList().size() == 1; }));
  EXPECT_EQ(PlayerWithId(Id(*ravi)), nullptr) << "no player is made for a leaver";
}

TEST_F(TableHandlerTest, UpdatesOfUsersOutsideTheTableAndLobbyJoinsMakeNothing) {
  AshaJoins("Table 1");
  RaviSignsIn();
  RaviJoins("The Lobby");  // he shares the lobby with asha, not the table
  // Clears what asha's own join may have delivered, so that an empty list later speaks for ravi's
  // update alone.
  delivered.list.clear();
  Ask(*ravi, "The Lobby", "set_my_vars", Vars({{"chips", 5}}));
  ASSERT_TRUE(FramesUntil([&] {
    const auto u = Client().GetRoomByName("The Lobby")->GetUserById(ravi->MySelf()->Id());
    return u && u->GetVariable("chips");
  }));
  // The variable has reached asha's client by now; two more frames give a wrong delivery time to
  // show up.
  Frames(2);
  EXPECT_TRUE(delivered.list.empty());
  EXPECT_EQ(PlayerWithId(Id(*ravi)), nullptr);

  // Joining the lobby again while at the table is not the table's business.
  testsupport::LogCapture log;
  Client().LeaveRoom(Client().GetRoomByName("The Lobby"));
  Client().JoinRoom("The Lobby");
  ASSERT_TRUE(FramesUntil([&] { return Client().GetRoomByName("The Lobby")->IsJoined(); }));
  Frames(2);
  // The capture began after the join of Table 1, whose own success line would otherwise match
  // here.
  EXPECT_FALSE(log.Contains("Room Join Successfully"));
  EXPECT_TRUE(delivered.list.empty());
}

TEST_F(TableHandlerTest, ARemovedRoomVariableArrivesWithNoValue) {
  AshaJoins("Table 1");
  Ask(Client(), "Table 1", "set_room_vars", Vars({{"potLimit", 1000}}));
  // Nobody else sets variables in this room, so the first delivery has to be potLimit.
  ASSERT_TRUE(FramesUntil([&] { return delivered.Rooms().size() == 1; }));
  EXPECT_EQ(delivered.Rooms()[0].name, "potLimit");
  Frames(1);  // the room systems apply it in the next pass
  EXPECT_EQ(contexts->teenPatti.roomEntity()->roomPotLimit().value, 1000) << "applied to the room";
  // A null stored under the name asks for the variable's removal. It is delivered as a second room
  // variable, one without a value.
  auto removal = protocol::ParamObject::Create();
  removal->PutNull("potLimit");
  Ask(Client(), "Table 1", "set_room_vars", removal);
  ASSERT_TRUE(FramesUntil([&] { return delivered.Rooms().size() == 2; }));
  EXPECT_EQ(delivered.Rooms()[1].name, "") << "no variable";
  Frames(1);
  EXPECT_EQ(contexts->teenPatti.roomEntity()->roomPotLimit().value, 1000) << "a removal changes nothing";
}

TEST_F(TableHandlerTest, ABootAndAReferralOnOneEntitySendBothJoinsInOrderWithoutAToken) {
  ASSERT_TRUE(FramesUntil([&] { return server->Received().size() >= 2; }));  // the table's start
  // Forgetting is only right once both start requests have come in; a late one would be counted
  // with the joins below.
  server->Forget();
  // Both components sit on one entity, so one pass has to send two requests. The boot of 100 goes
  // into each, and the second adds the referral code.
  contexts->teenPatti.CreateEntity()->AddBootAmountSelected(100).AddReferralCodeCommand("AB12CD");
  std::vector<testsupport::ReceivedRequest> received;
  ASSERT_TRUE(FramesUntil([&] { return (received = server->Received()).size() >= 2; }));
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].room, "zone");
  EXPECT_EQ(received[0].cmd, "req::join::teenpatti");
  // Comparing the whole key list also proves that no token is sent, unlike the table's start
  // requests, which carry one.
  EXPECT_EQ(received[0].params->Keys(), std::vector<std::string>{"boot_amount"});
  EXPECT_EQ(received[0].params->GetLong("boot_amount"), 100);
  EXPECT_EQ(received[1].cmd, "req::join::teenpatti::referral");
  EXPECT_EQ(received[1].params->Keys(), (std::vector<std::string>{"boot_amount", "referral_code"}));
  EXPECT_EQ(received[1].params->GetUtfString("referral_code"), "AB12CD");
  EXPECT_EQ(contexts->teenPatti.GetEntities(TeenPattiMatcher::BootAmountSelected()).size(), 0u) << "consumed";
}

TEST_F(TableHandlerTest, ResponsesBecomeEntitiesOrToasts) {
  AshaJoins("Table 1");
  auto chips = protocol::ParamObject::Create();
  chips->PutLong("chips", 1234);
  Answer("Table 1", "chips", chips);
  // Searches all long variables for 1234 instead of counting them, so others in the context do no
  // harm.
  bool sawChips = false;
  for (ecs::Entity* e : contexts->network.GetEntities(NetworkMatcher::LongVar()))
    sawChips = sawChips || static_cast<NetworkEntity*>(e)->longVar().value == 1234;
  EXPECT_TRUE(sawChips);

  auto note = protocol::ParamObject::Create();
  note->PutUtfString("gameState", "Running");
  Answer("Table 1", "notification", note);
  const auto notes = Entities(TeenPattiMatcher::Notification());
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0]->notification().value->GetUtfString("gameState"), "Running");

  auto boots = protocol::ParamObject::Create();
  boots->PutUtfString("value", "[]");
  Answer("Table 1", "fetch_boot_amounts", boots);
  // Here the key identifies the answer, as the value is an object and other object variables may
  // be present.
  bool sawBoots = false;
  for (ecs::Entity* e : contexts->network.GetEntities(NetworkMatcher::ObjectVar()))
    sawBoots = sawBoots || static_cast<NetworkEntity*>(e)->objectVar().key == "fetch_boot_amounts";
  EXPECT_TRUE(sawBoots);

  auto error = protocol::ParamObject::Create();
  error->PutUtfString("message", "Not your turn.");
  Answer("Table 1", "error", error);
  EXPECT_TRUE(ToastShown());
  EXPECT_EQ(ToastText(), "Not your turn.");

  auto thanks = protocol::ParamObject::Create();
  thanks->PutBool("success", true);
  thanks->PutUtfString("message", "Thank you for 10 point tip..");
  thanks->PutLong("amount", 10);
  Answer("Table 1", "send_tips_response", thanks);
  // The thanks may have other text around the message, so it is searched for; the error and the
  // refusal must show the message exactly.
  EXPECT_NE(ToastText().find("Thank you for 10 point tip.."), std::string::npos) << ToastText();
  auto refused = protocol::ParamObject::Create();
  refused->PutBool("success", false);
  refused->PutUtfString("message", "Not enough chips.");
  Answer("Table 1", "send_tips_response", refused);
  EXPECT_EQ(ToastText(), "Not enough chips.");
}

TEST_F(TableHandlerTest, EveryResponseTheListGivesTheTableHasAReader) {
  AshaJoins("Table 1");
  testsupport::LogCapture log;
  // Walks the protocol's own command list, so a command added there for the table is covered
  // without touching this test. The params are empty because only the presence of a reader counts,
  // not what it does with the data.
  for (const protocol::Command& c : protocol::kCommands) {
    if (c.direction != protocol::Direction::kToClient || !protocol::InTable(c.place)) continue;
    const std::string cmd(c.wire);
    Answer("Table 1", cmd, protocol::ParamObject::Create());
    EXPECT_FALSE(log.Contains("Action for cmd=" + cmd + " not found!")) << cmd;
  }
  // An unknown command must produce the very log line whose absence was checked in the loop; if
  // its wording changed, those checks would pass without meaning anything.
  Answer("Table 1", "not_in_the_list", protocol::ParamObject::Create());
  EXPECT_TRUE(log.Contains("Action for cmd=not_in_the_list not found!")) << "the check can fail";
}

TEST_F(TableHandlerTest, ARoomJoinErrorIsLoggedAndToasted) {
  testsupport::LogCapture log;
  Client().JoinRoom("Table 99");
  ASSERT_TRUE(FramesUntil([&] { return log.Contains("Room Join Error: "); }));
  EXPECT_TRUE(ToastShown());
  // Position 0 means the toast starts with this prefix; the reason after it is left open.
  EXPECT_EQ(ToastText().rfind("Room Join Error: ", 0), 0u) << ToastText();
}

TEST_F(TableHandlerTest, LosingTheConnectionLoadsLoginOnce) {
  testsupport::LogCapture log;
  Client().Disconnect();
  ASSERT_TRUE(FramesUntil([&] { return eng->ActiveSceneName() == scenes::kLogin; }));
  // Runs on well past the first load, so that a second one would be in the log when the lines are
  // counted.
  Frames(30);
  int loads = 0;
  for (const std::string& line : log.Lines())
    loads += line.find("scene \"Login\" loading") != std::string::npos;
  EXPECT_EQ(loads, 1);
}

}  // namespace
}  // namespace nettest
