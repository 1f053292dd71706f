/*
 * Checks how the four contexts are grouped, shared, searched and reset. Entities are made directly
 * in a context, and the player lookup must follow their PlayerId as they are created, destroyed
 * and created again. Most tests build a Contexts of their own; one works on the process-wide
 * shared instance.
 */
#include <gtest/gtest.h>

#include "client/ecs/AdsContext.h"
#include "client/ecs/Contexts.h"
#include "client/ecs/ContextsExtensions.h"
#include "client/ecs/LoginContext.h"
#include "client/ecs/NetworkContext.h"
#include "client/ecs/TeenPattiContext.h"

namespace {

TEST(ContextsTest, FourContextsInOrderWithTheirNames) {
  Contexts contexts;
  auto all = contexts.allContexts();
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0]->ToString(), "Ads");
  EXPECT_EQ(all[1]->ToString(), "Login");
  EXPECT_EQ(all[2]->ToString(), "Network");
  EXPECT_EQ(all[3]->ToString(), "TeenPatti");
  EXPECT_EQ(all[3], &contexts.teenPatti);
}

TEST(ContextsTest, SharedInstanceIsMadeOnceAndCanBeReplaced) {
  Contexts& first = Contexts::sharedInstance();
  EXPECT_EQ(&first, &Contexts::sharedInstance());
  Contexts::SetSharedInstance(std::make_unique<Contexts>());
  // The replacement was built while the first object still existed, so their addresses must
  // differ. The old reference is used for its address alone.
  EXPECT_NE(&first, &Contexts::sharedInstance());
  Contexts::SetSharedInstance(nullptr);
}

TEST(ContextsTest, PlayerLookupFollowsThePlayerIdIndex) {
  Contexts contexts;
  TeenPattiContext& table = contexts.teenPatti;
  EXPECT_EQ(ContextsExtensions::GetEntityWithPlayerId(table, "17"), nullptr);
  TeenPattiEntity* player = table.CreateEntity();
  player->isPlayer(true).AddPlayerId("17").AddPlayerChips(0);
  EXPECT_EQ(ContextsExtensions::GetEntityWithPlayerId(table, "17"), player);
  // "170" begins with "17", so this shows that the id is matched whole and not by prefix.
  EXPECT_EQ(ContextsExtensions::GetEntityWithPlayerId(table, "170"), nullptr);
  player->Destroy();
  EXPECT_EQ(ContextsExtensions::GetEntityWithPlayerId(table, "17"), nullptr);
  TeenPattiEntity* again = table.CreateEntity();
  // No isPlayer flag is set this time: the id alone is enough to be found.
  again->AddPlayerId("17");
  EXPECT_EQ(ContextsExtensions::GetEntityWithPlayerId(table, "17"), again);
}

TEST(ContextsTest, ResetEmptiesEveryContextAndKeepsTheIndexWorking) {
  Contexts contexts;
  contexts.teenPatti.CreateEntity()->AddPlayerId("1");
  contexts.network.CreateEntity()->AddLongVar("chips", 5);
  contexts.ads.isVideoReady(true);
  contexts.Reset();
  for (ecs::Context* c : contexts.allContexts())
    EXPECT_EQ(c->count(), 0u) << c->name();
  // Reset also restarts the numbering, so the first entity made afterwards has index 0 again.
  EXPECT_EQ(contexts.teenPatti.CreateEntity()->creationIndex(), 0);
  contexts.teenPatti.CreateEntity()->AddPlayerId("1");
  EXPECT_NE(ContextsExtensions::GetEntityWithPlayerId(contexts.teenPatti, "1"), nullptr);
}

}  // namespace
