/*
 * Checks what the systems of the table, lobby and login scenes leave in the shared contexts when
 * they are torn down. The contexts outlive the systems: the same state is filled in for each case,
 * the reactive systems are deactivated, TearDown() runs and the remaining entities are counted.
 * The table empties its own context and drops network listeners, the lobby drops just the
 * listeners, and login keeps them.
 */
#include <gtest/gtest.h>

#include "client/ecs/Contexts.h"
#include "client/ecs/NetworkContext.h"
#include "client/ecs/TeenPattiContext.h"
#include "client/frame/Pipelines.h"

namespace {

struct ChipsLabel final : IAnyLongVarListener {
  void OnAnyLongVar(NetworkEntity*, const std::string&, std::int64_t) override {}
};

// What a table scene leaves behind: unique references, players, listener registrations.
void FillLikeATable(Contexts& contexts, ChipsLabel& label) {
  contexts.teenPatti.SetSlots({});
  contexts.teenPatti.ReplaceSceneToLoad("Dashboard");
  contexts.teenPatti.CreateEntity()->isPlayer(true).AddPlayerId("5");
  contexts.network.CreateEntity()->AddAnyLongVarListener(&label);
  contexts.network.CreateEntity()->AddLongVar("chips", 10);  // an unconsumed value stays
}

TEST(TearDownTest, LeavingATableForATableStartsTheNextFromAnEmptyTableContext) {
  Contexts contexts;
  ChipsLabel label;
  {
    // The inner scope destroys the first table's systems before the second set is built on the
    // same contexts.
    TeenPattiSystems first(contexts);
    first.Initialize();
    FillLikeATable(contexts, label);
    first.Execute();
    first.Cleanup();
    first.DeactivateReactiveSystems();
    first.ClearReactiveSystems();
    first.TearDown();
  }
  EXPECT_EQ(contexts.teenPatti.count(), 0u);
  // The numbering restarts too, so the next table's first entity gets index 0.
  EXPECT_EQ(contexts.teenPatti.creationIndex(), 0);
  EXPECT_EQ(contexts.network.GetEntities(NetworkMatcher::AnyLongVarListener()).size(), 0u);
  // The chips value is not a listener, so it survives for the next scene.
  EXPECT_EQ(contexts.network.GetEntities(NetworkMatcher::LongVar()).size(), 1u);
  // The next table scene sets its unique components again without an error.
  TeenPattiSystems second(contexts);
  // A leftover Slots entity would make this throw, because a unique component cannot be set twice.
  EXPECT_NO_THROW(contexts.teenPatti.SetSlots({}));
  second.DeactivateReactiveSystems();
}

TEST(TearDownTest, TheLobbyTearDownDestroysOnlyTheNetworkListeners) {
  Contexts contexts;
  ChipsLabel label;
  DashboardSystems lobby(contexts);
  FillLikeATable(contexts, label);
  lobby.DeactivateReactiveSystems();
  lobby.TearDown();
  EXPECT_EQ(contexts.network.GetEntities(NetworkMatcher::AnyLongVarListener()).size(), 0u);
  // The three are the entities holding the slots, the scene to load and the player.
  EXPECT_EQ(contexts.teenPatti.count(), 3u) << "the table context is not the lobby's to empty";
}

TEST(TearDownTest, TheLoginTearDownLeavesEverything) {
  Contexts contexts;
  ChipsLabel label;
  LoginSystems login(contexts);
  FillLikeATable(contexts, label);
  login.DeactivateReactiveSystems();
  login.TearDown();
  EXPECT_EQ(contexts.network.GetEntities(NetworkMatcher::AnyLongVarListener()).size(), 1u);
}

}  // namespace
