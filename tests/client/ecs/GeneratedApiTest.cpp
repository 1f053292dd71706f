/*
 * Checks the accessors that entities and contexts offer for their components: add, replace, flags,
 * unique components and listener lists. Collectors are created before the changes they should
 * report and then counted. Unique components are reached both through the context, which guards
 * against a second owner, and through plain entities, which do not. Each test gets fresh contexts
 * from the fixture.
 */
#include <gtest/gtest.h>

#include "client/ecs/AdsContext.h"
#include "client/ecs/Contexts.h"
#include "client/ecs/LoginContext.h"
#include "client/ecs/NetworkContext.h"
#include "client/ecs/TeenPattiContext.h"

namespace {

class GeneratedApiTest : public ::testing::Test {
 protected:
  Contexts contexts;
  TeenPattiContext& table = contexts.teenPatti;
};

TEST_F(GeneratedApiTest, ReplaceAddsWhenMissingAndReportsEveryReplaceEvenWithEqualValues) {
  auto collector = table.CreateCollector(TeenPattiMatcher::PlayerChips());
  TeenPattiEntity* e = table.CreateEntity();
  e->ReplacePlayerChips(10);
  EXPECT_TRUE(e->hasPlayerChips());
  EXPECT_EQ(collector->count(), 1u);
  // The collector holds a set of entities, so without this the count would stay 1 whether or not
  // the second replace was reported.
  collector->ClearCollectedEntities();
  e->ReplacePlayerChips(10);
  EXPECT_EQ(collector->count(), 1u) << "an equal value is a change too";
  EXPECT_EQ(e->playerChips().value, 10);
}

TEST_F(GeneratedApiTest, FlagSetTwiceReportsOnceAndClearingAnAbsentFlagReportsNothing) {
  // Listens for both directions, so a report of clearing the absent flag would be counted as well.
  auto added = table.CreateCollector(TeenPattiMatcher::PlayerTurn(), ecs::GroupEvent::AddedOrRemoved);
  TeenPattiEntity* e = table.CreateEntity();
  e->isPlayerTurn(false);
  EXPECT_EQ(added->count(), 0u);
  e->isPlayerTurn(true).isPlayerTurn(true);
  EXPECT_TRUE(e->isPlayerTurn());
  EXPECT_EQ(added->count(), 1u);
  EXPECT_EQ(e->componentCount(), 1);
}

TEST_F(GeneratedApiTest, FieldsAreFilledInDeclarationOrder) {
  TeenPattiEntity* e = table.CreateEntity();
  // The large bet does not fit in 32 bits, so a narrowed field would fail the check below.
  e->AddCardShowCommand("42", 3).AddPlayerBetCommand("7", 2'000'000'000'000LL);
  EXPECT_EQ(e->cardShowCommand().value, "42");
  EXPECT_EQ(e->cardShowCommand().hideAfter, 3);
  EXPECT_EQ(e->playerBetCommand().id, "7");
  EXPECT_EQ(e->playerBetCommand().bet, 2'000'000'000'000LL);
}

TEST_F(GeneratedApiTest, UniqueReplaceCreatesOnceThenChangesTheSameEntity) {
  TeenPattiEntity* first = table.ReplaceMySlot(2);
  EXPECT_EQ(table.mySlot().value, 2);
  TeenPattiEntity* second = table.ReplaceMySlot(3);
  EXPECT_EQ(first, second);
  EXPECT_EQ(table.mySlotEntity()->mySlot().value, 3);
  // The entity was made by the first replace and goes with its component: the count is 1 here and
  // 0 after RemoveMySlot(). Removing again does nothing.
  EXPECT_EQ(table.count(), 1u);
  table.RemoveMySlot();
  EXPECT_FALSE(table.hasMySlot());
  EXPECT_EQ(table.count(), 0u);
  EXPECT_NO_THROW(table.RemoveMySlot());
}

TEST_F(GeneratedApiTest, SetOnAnExistingUniqueFailsWithTheStandardMessageAndHint) {
  table.SetMySlot(1);
  try {
    table.SetMySlot(2);
    FAIL();
  } catch (const ecs::EcsError& e) {
    EXPECT_EQ(e.message(), "Could not set MySlot!\nTeenPatti already has an entity with MySlotComponent!");
    EXPECT_EQ(e.hint(),
              "You should check if the context already has a mySlotEntity before setting it or use "
              "context.ReplaceMySlot().");
  }
  // The failed set left the first value untouched.
  EXPECT_EQ(table.mySlot().value, 1);
  table.SetSlots({});
  try {
    table.SetSlots({});
    FAIL();
  } catch (const ecs::EcsError& e) {
    // Just the end of the message is compared, which leaves the wording before it open.
    EXPECT_TRUE(e.message().ends_with(" already has an entity with SlotsComponent!")) << e.message();
  }
}

TEST_F(GeneratedApiTest, UniqueFlagFalseDestroysTheWholeEntity) {
  table.isRoom(true);
  TeenPattiEntity* room = table.roomEntity();
  room->AddRoomBoot(100).AddGameState("Running");
  // Setting the flag again keeps the same entity, so the count stays 1. Clearing it destroys the
  // entity along with its RoomBoot and GameState.
  table.isRoom(true);
  EXPECT_EQ(table.count(), 1u);
  table.isRoom(false);
  EXPECT_FALSE(table.isRoom());
  EXPECT_FALSE(room->isEnabled());
  EXPECT_EQ(table.count(), 0u);
}

TEST_F(GeneratedApiTest, ReadingAMissingUniqueIsAnError) {
  EXPECT_EQ(table.mySlotEntity(), nullptr);
  EXPECT_THROW((void)table.mySlot(), ecs::EcsError);
  // Adding through entities bypasses the context's check, which is how two owners can exist. No
  // owner gives a null entity, but two give an error.
  table.CreateEntity()->AddMySlot(1);
  table.CreateEntity()->AddMySlot(2);
  EXPECT_THROW(table.mySlotEntity(), ecs::EcsError) << "two entities in a unique group";
}

struct NameListener final : IPlayerNameListener {
  int calls = 0;
  void OnPlayerName(TeenPattiEntity*, const std::string&) override { ++calls; }
};

TEST_F(GeneratedApiTest, ListenerListsAppendAndRemove) {
  NameListener a, b;
  TeenPattiEntity* e = table.CreateEntity();
  e->AddPlayerNameListener(&a).AddPlayerNameListener(&a).AddPlayerNameListener(&b);
  EXPECT_EQ(e->playerNameListener().value, (std::vector<IPlayerNameListener*>{&a, &a, &b}));
  e->RemovePlayerNameListener(&a);
  EXPECT_EQ(e->playerNameListener().value, (std::vector<IPlayerNameListener*>{&a, &b}));
  // One call takes out one occurrence, so {a, a, b} became {a, b} and this empties the list.
  // Passing false keeps the empty component; by default, as on the next add and remove, it is
  // dropped with its last listener.
  e->RemovePlayerNameListener(&a).RemovePlayerNameListener(&b, false);
  EXPECT_TRUE(e->hasPlayerNameListener()) << "kept when asked to keep an empty list";
  e->AddPlayerNameListener(&b).RemovePlayerNameListener(&b);
  EXPECT_FALSE(e->hasPlayerNameListener());
}

TEST_F(GeneratedApiTest, DestroyFlagIsOfferedByEveryContextsEntities) {
  IDestroyEntity* entities[] = {contexts.teenPatti.CreateEntity(), contexts.network.CreateEntity(),
                                contexts.ads.CreateEntity(), contexts.login.CreateEntity()};
  for (IDestroyEntity* e : entities)
    EXPECT_FALSE(e->isDestroy());
  // The setter is called on the concrete type. The cast is valid because element 0 came from the
  // teenPatti context.
  static_cast<TeenPattiEntity*>(entities[0])->isDestroy(true);
  EXPECT_TRUE(entities[0]->isDestroy());
}

}  // namespace
