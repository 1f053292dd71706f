/*
 * Checks how a context hands out, holds back and recycles entities, and how its entity indices are
 * registered and looked up. Destroying an entity takes it out of the live count at once, but while
 * someone still holds it, it is counted as retained and is not handed out again. Each test builds
 * its own context, so numbering starts afresh.
 */
#include <gtest/gtest.h>

#include "tests/platform/ecs/TestContext.h"

namespace ecstest {
namespace {

TEST(ContextTest, DestroyedEntityIsReusedOnlyAfterEveryHolderReleasedIt) {
  TestContext ctx;
  TestEntity* e = ctx.CreateEntity();
  int holder = 0;
  e->Retain(&holder);
  e->Destroy();
  EXPECT_EQ(ctx.count(), 0u);
  EXPECT_EQ(ctx.retainedEntitiesCount(), 1u);
  TestEntity* other = ctx.CreateEntity();
  EXPECT_NE(other, e) << "a held entity must not be handed out again";
  e->Release(&holder);
  EXPECT_EQ(ctx.retainedEntitiesCount(), 0u);
  TestEntity* reused = ctx.CreateEntity();
  EXPECT_EQ(reused, e);
  // The first entity took index 0 and `other` took 1, so the reused one gets 2 although it is the
  // same object.
  EXPECT_EQ(reused->creationIndex(), 2) << "a reused entity gets a new creation index";
  EXPECT_TRUE(reused->isEnabled());
  EXPECT_EQ(reused->componentCount(), 0);
}

TEST(ContextTest, DestroyAllWithAHeldEntityReportsIt) {
  TestContext ctx;
  TestEntity* e = ctx.CreateEntity();
  ctx.CreateEntity();
  int holder = 0;
  e->Retain(&holder);
  try {
    ctx.DestroyAllEntities();
    FAIL() << "expected an error";
  } catch (const ecs::EcsError& err) {
    EXPECT_EQ(err.message(), "Context 'Test' still has 1 retained entities after destroying all entities!");
  }
  EXPECT_EQ(ctx.count(), 0u);
  // The last hold has to go before Reset can succeed.
  e->Release(&holder);
  EXPECT_NO_THROW(ctx.Reset());
  EXPECT_EQ(ctx.CreateEntity()->creationIndex(), 0) << "Reset restarts the creation index";
}

TEST(ContextTest, TextFormIsItsName) {
  TestContext ctx("Table");
  EXPECT_EQ(ctx.ToString(), "Table");
  EXPECT_EQ(ctx.totalComponents(), 6);
  EXPECT_EQ(ctx.contextInfo().componentNames[2], "Marked");
}

TEST(ContextTest, EntityIndexIsFoundByNameAndMissingOnesAreErrors) {
  TestContext ctx;
  using Index = ecs::PrimaryEntityIndex<TestEntity, int>;
  ctx.AddEntityIndex(std::make_unique<Index>(
      "Score", ctx.GetGroup(TestMatcher::Score()), [](const TestEntity& e, const ecs::Component* c) {
        // The index passes the component when it has one at hand; with null the key is read from
        // the entity itself.
        return c ? static_cast<const ScoreComponent*>(c)->value : e.score().value;
      }));
  EXPECT_EQ(ctx.GetEntityIndex("Score").name(), "Score");
  EXPECT_THROW(ctx.GetEntityIndex("Nope"), ecs::EcsError);
  EXPECT_THROW(
      ctx.AddEntityIndex(std::make_unique<Index>("Score", ctx.GetGroup(TestMatcher::Score()),
                                                 [](const TestEntity&, const ecs::Component*) { return 0; })),
      ecs::EcsError);
}

}  // namespace
}  // namespace ecstest
