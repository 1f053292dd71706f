/*
 * Checks how server room variables reach the room entity and when players' cards are revealed.
 * Deliver queues a variable as an entity of its own, and Pass runs the systems that read it,
 * update the room, notify listeners and destroy what is spent. The reveal tests seat players, add
 * a result, a side show or a seen flag, run a pass and read the reveal commands. Those commands
 * outlive the pass, so a test clears them before its next case.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "client/core/DestroySystem.h"
#include "client/ecs/Contexts.h"
#include "client/ecs/TeenPattiContext.h"
#include "client/ecs/TeenPattiEventSystems.h"
#include "client/table/CardShowSystem.h"
#include "client/table/InitializeRoomSystem.h"
#include "client/table/RoomVariableSystem.h"
#include "platform/ecs/Feature.h"
#include "platform/netlib/RoomVariable.h"
#include "protocol/ParamValue.h"
#include "tests/support/LogCapture.h"

namespace {

using protocol::ParamValue;
using M = TeenPattiMatcher;

// Counts the notices, so a repeated value that is reported again shows up as an extra call.
struct ShowHeard final : IAnyShowAvailableListener {
  void OnAnyShowAvailable(TeenPattiEntity*) override { ++calls; }
  int calls = 0;
};

// The room systems in their pipeline order, with the listener systems and the destroy system after them.
class RoomStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pipeline.Add<InitializeRoomSystem>(contexts);
    pipeline.Add<RoomVariableSystem>(contexts);
    pipeline.Add<CardShowSystem>(contexts);
    pipeline.Add<TeenPattiEventSystems>(contexts);
    pipeline.Add<DestroySystem>(contexts);
    pipeline.Initialize();
  }
  void TearDown() override {
    pipeline.DeactivateReactiveSystems();
    pipeline.TearDown();
  }
  void Pass() {
    pipeline.Execute();
    pipeline.Cleanup();
  }
  // Only queues the value: the room is unchanged until the next Pass, and several variables may
  // wait for the same one.
  void Deliver(const std::string& name, ParamValue value) {
    contexts.teenPatti.CreateEntity()->AddRoomVariable(netlib::RoomVariable::Create(name, std::move(value)));
  }
  // Relies on the room entity existing, which holds once the pipeline is initialised in SetUp.
  TeenPattiEntity& Room() { return *contexts.teenPatti.roomEntity(); }
  // Makes a player with three known cards and no seat view, since the reveals are checked as
  // commands and not as pictures. The entity is returned so that a test can add flags such as
  // packed or seen before the first pass.
  TeenPattiEntity* Seat(const std::string& id, bool self) {
    TeenPattiEntity* p = contexts.teenPatti.CreateEntity();
    p->isPlayer(true).isPlayerSelf(self);
    p->AddPlayerId(id).AddPlayerView(nullptr).AddPlayerCards("SPADES ACE,HEARTS KING,CLUBS QUEEN");
    return p;
  }
  // The reveals asked for this pass, as (player id, hide after); the commands stay for the card view.
  std::vector<std::pair<std::string, int>> Reveals() {
    std::vector<std::pair<std::string, int>> out;
    for (ecs::Entity* e : contexts.teenPatti.GetEntities(M::CardShowCommand())) {
      const auto& c = static_cast<TeenPattiEntity*>(e)->cardShowCommand();
      out.emplace_back(c.value, c.hideAfter);
    }
    // Sorted by player id, so the expected lists do not depend on the order of the group.
    std::sort(out.begin(), out.end());
    return out;
  }
  // Needed between two cases of one test, or the reveals of the first would be counted again in
  // the second.
  void ClearReveals() {
    for (ecs::Entity* e : contexts.teenPatti.GetEntities(M::CardShowCommand()))
      e->Destroy();
  }

  Contexts contexts;
  ecs::Feature pipeline;
};

TEST_F(RoomStateTest, TheRoomStartsWithItsDefaultsBeforeAnyVariable) {
  ASSERT_NE(contexts.teenPatti.roomEntity(), nullptr);
  EXPECT_EQ(Room().roomBoot().value, 0);
  EXPECT_EQ(Room().roomMaxBet().value, 0);
  EXPECT_EQ(Room().roomPotLimit().value, 0);
  EXPECT_EQ(Room().roomLastBet().value, 0);
  EXPECT_TRUE(Room().roomLastBlind().value);
  EXPECT_EQ(Room().roomPotAmount().value, 0);
  // A game state has no default: the component is missing until the server sends one.
  EXPECT_FALSE(Room().hasGameState());
  EXPECT_FALSE(Room().isShowAvailable());
  EXPECT_FALSE(Room().isSideShowAvailable());

  Deliver("lastBlind", ParamValue::Bool(false));  // a join into a room whose last bet was seen
  EXPECT_TRUE(Room().roomLastBlind().value) << "until the pass";
  Pass();
  EXPECT_FALSE(Room().roomLastBlind().value);
}

TEST_F(RoomStateTest, EachVariableLandsOnItsComponentAndIsDestroyed) {
  // Amounts arrive as doubles and lose their fraction toward zero: 2500.9 becomes 2500, 77.99
  // becomes 77 and -0.5 becomes 0, where rounding down would give -1.
  Deliver("boot", ParamValue::Double(2500.9));
  Deliver("maxBet", ParamValue::Double(128000));
  Deliver("potLimit", ParamValue::Double(1e6));
  Deliver("lastBet", ParamValue::Double(40));
  Deliver("amount", ParamValue::Double(-0.5));
  Deliver("handId", ParamValue::Double(77.99));
  Deliver("time", ParamValue::Int(9));
  Deliver("gameState", ParamValue::UtfString("CountDown"));
  Deliver("dealerImageNumber", ParamValue::Int(3));
  // Delivered after "boot", so a match that ignored case would be seen as 5 in place of 2500.
  Deliver("Boot", ParamValue::Double(5));                       // names are exact
  Deliver("somethingElse", ParamValue::Int(1));                 // not a room variable of ours
  contexts.teenPatti.CreateEntity()->AddRoomVariable(nullptr);  // removed by the server
  Pass();
  EXPECT_EQ(Room().roomBoot().value, 2500);
  EXPECT_EQ(Room().roomMaxBet().value, 128000);
  EXPECT_EQ(Room().roomPotLimit().value, 1'000'000);
  EXPECT_EQ(Room().roomLastBet().value, 40);
  EXPECT_EQ(Room().roomPotAmount().value, 0);
  EXPECT_EQ(Room().handId().value, 77);
  EXPECT_EQ(Room().time().value, 9);
  EXPECT_EQ(Room().gameState().value, "CountDown");
  EXPECT_EQ(Room().dealerImage().value, 3);
  EXPECT_EQ(contexts.teenPatti.GetEntities(M::RoomVariable()).size(), 0u) << "every one destroyed";
}

TEST_F(RoomStateTest, AValueOfTheWrongTypeOrOutOfRangeIsLoggedAndChangesNothing) {
  testsupport::LogCapture log;
  Deliver("gameState", ParamValue::Int(4));
  // Infinity has no whole-number value, and the 1e30 below is finite but far beyond the 9.2e18 a
  // 64-bit integer can hold, so both are refused before a conversion.
  Deliver("boot", ParamValue::Double(std::numeric_limits<double>::infinity()));
  Deliver("maxBet", ParamValue::Double(1e30));
  Deliver("time", ParamValue::UtfString("soon"));
  // An integer is not taken for a flag: read as false, this 0 would turn the default true around.
  Deliver("lastBlind", ParamValue::Int(0));
  Deliver("potLimit", ParamValue::Long(5000));  // a whole number of another width still reads
  Pass();
  EXPECT_FALSE(Room().hasGameState());
  EXPECT_EQ(Room().roomBoot().value, 0);
  EXPECT_EQ(Room().roomMaxBet().value, 0);
  EXPECT_FALSE(Room().hasTime());
  EXPECT_TRUE(Room().roomLastBlind().value);
  EXPECT_EQ(Room().roomPotLimit().value, 5000);
  EXPECT_TRUE(log.Contains("Room variable gameState is not a string"));
  EXPECT_TRUE(log.Contains("Room variable maxBet is not a number"));
  // Refused variables are destroyed as well, so they are not read and logged again in the next
  // pass.
  EXPECT_EQ(contexts.teenPatti.GetEntities(M::RoomVariable()).size(), 0u);
}

TEST_F(RoomStateTest, ShowAvailableIsAFlagThatReportsOnlyRealChanges) {
  ShowHeard heard;
  contexts.teenPatti.CreateEntity()->AddAnyShowAvailableListener(&heard);
  // The flag is already off on a new room, so this is no change and no notice is due.
  Deliver("isShowAvailable", ParamValue::Bool(false));
  Pass();
  EXPECT_EQ(heard.calls, 0);
  Deliver("isShowAvailable", ParamValue::Bool(true));
  Pass();
  Deliver("isShowAvailable", ParamValue::Bool(true));
  Pass();
  // Three deliveries so far, false, true, true, and one real change among them.
  EXPECT_EQ(heard.calls, 1);
  EXPECT_TRUE(Room().isShowAvailable());
  Deliver("isShowAvailable", ParamValue::Bool(false));
  Pass();
  EXPECT_FALSE(Room().isShowAvailable());
}

TEST_F(RoomStateTest, AResultRevealsEveryoneStillInOrOnlyTheLocalPlayerWhenTheGameIsOver) {
  Seat("1", true);
  Seat("2", false);
  // Packed, so this player is out of the hand and missing from the reveals below.
  Seat("3", false)->isPlayerPack(true);
  // The command is marked for destruction at once, so it serves this pass and does not trigger the
  // next.
  contexts.teenPatti.CreateEntity()->AddResultDeclareCommand(false).isDestroy(true);
  Pass();
  // A hide-after of 0 leaves the cards face up.
  EXPECT_EQ(Reveals(), (std::vector<std::pair<std::string, int>>{{"1", 0}, {"2", 0}}));

  ClearReveals();
  // The value true says the game is over; now player 2, still in the hand, is not revealed.
  contexts.teenPatti.CreateEntity()->AddResultDeclareCommand(true).isDestroy(true);
  Pass();
  EXPECT_EQ(Reveals(), (std::vector<std::pair<std::string, int>>{{"1", 0}}));

  ClearReveals();
  ecs::Entity* me = contexts.teenPatti.GetEntities(M::PlayerSelf()).front();
  static_cast<TeenPattiEntity*>(me)->isPlayerPack(true);
  contexts.teenPatti.CreateEntity()->AddResultDeclareCommand(true).isDestroy(true);
  Pass();
  EXPECT_TRUE(Reveals().empty()) << "a packed local player's cards stay down";
}

TEST_F(RoomStateTest, AnAcceptedSideShowRevealsTheOtherSideToTheLocalPlayerOnly) {
  Seat("1", true);
  Seat("2", false);
  Seat("3", false);
  // Players 2 and 3 compare cards with each other, which the local player 1 must not see.
  contexts.teenPatti.CreateEntity()->AddSideShowAccept("2", "3");
  Pass();
  EXPECT_TRUE(Reveals().empty());
  EXPECT_EQ(contexts.teenPatti.GetEntities(M::SideShowAccept()).size(), 0u) << "destroyed in the same pass";

  contexts.teenPatti.CreateEntity()->AddSideShowAccept("1", "2");
  Pass();
  // The other side's cards are shown for 3 seconds and then turn down again. The local player's
  // own are not part of it.
  EXPECT_EQ(Reveals(), (std::vector<std::pair<std::string, int>>{{"2", 3}}));
  ClearReveals();
  // The same with the sides swapped: whether the local player is the first or the second id, the
  // other one is revealed.
  contexts.teenPatti.CreateEntity()->AddSideShowAccept("3", "1");
  Pass();
  EXPECT_EQ(Reveals(), (std::vector<std::pair<std::string, int>>{{"3", 3}}));
  ClearReveals();
  contexts.teenPatti.CreateEntity()->AddSideShowAccept("1", "9");  // nobody of that id here
  Pass();
  EXPECT_TRUE(Reveals().empty());
}

TEST_F(RoomStateTest, SeeingOnesCardsRevealsThemAndANewHandMakesNoSeenEntity) {
  TeenPattiEntity* me = Seat("1", true);
  Seat("2", false)->isPlayerSeen(true);  // another player's seeing reveals nothing here
  Pass();
  EXPECT_TRUE(Reveals().empty());
  me->isPlayerSeen(true);
  Pass();
  EXPECT_EQ(Reveals(), (std::vector<std::pair<std::string, int>>{{"1", 0}}));
  // Seeing the cards leaves a CardSeen entity besides the reveal. It outlives the pass, so the
  // test has to remove it before the next case.
  EXPECT_EQ(contexts.teenPatti.GetEntities(M::CardSeen()).size(), 1u);
  for (ecs::Entity* e : contexts.teenPatti.GetEntities(M::CardSeen()))
    e->Destroy();  // as the bet stepper does
  ClearReveals();
  // Taking the flag away is a change too, but it must not count as seeing the cards: neither a
  // CardSeen entity nor a reveal may follow.
  me->isPlayerSeen(false);  // the next hand
  Pass();
  EXPECT_EQ(contexts.teenPatti.GetEntities(M::CardSeen()).size(), 0u);
  EXPECT_TRUE(Reveals().empty());
}

}  // namespace
