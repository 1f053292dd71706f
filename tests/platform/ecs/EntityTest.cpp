#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/platform/ecs/TestContext.h"

namespace ecstest {
namespace {

using ::testing::HasSubstr;

template <class F>
ecs::EcsError ErrorOf(F&& f) {
  try {
    f();
  } catch (const ecs::EcsError& e) {
    return e;
  }
  ADD_FAILURE() << "expected an EcsError";
  return ecs::EcsError("", "");
}

TEST(EntityTest, MisuseThrowsWithMessageAndHintAndChangesNothing) {
  TestContext ctx;
  TestEntity* e = ctx.CreateEntity();
  e->AddPosition(1);

  auto add = ErrorOf([&] { e->AddPosition(2); });
  EXPECT_EQ(add.message(), "Cannot add component 'Position' to Entity_0(Position)!");
  EXPECT_THAT(add.hint(), HasSubstr("ReplaceComponent"));
  EXPECT_EQ(e->position().value, 1);

  auto remove = ErrorOf([&] { e->RemoveScore(); });
  EXPECT_EQ(remove.message(), "Cannot remove component 'Score' from Entity_0(Position)!");
  auto get = ErrorOf([&] { (void)e->score(); });
  EXPECT_EQ(get.message(), "Cannot get component 'Score' from Entity_0(Position)!");
  EXPECT_EQ(ctx.GetComponentPool(TestLookup::Position).size(), 1u)
      << "the refused component went back to the pool";
}

TEST(EntityTest, DestroyedEntityRefusesChanges) {
  TestContext ctx;
  TestEntity* e = ctx.CreateEntity();
  e->AddPosition(1);
  e->Destroy();
  EXPECT_FALSE(e->isEnabled());
  EXPECT_FALSE(e->hasPosition());
  EXPECT_THROW(e->AddScore(1), ecs::EcsError);
  EXPECT_THROW(e->Destroy(), ecs::EcsError);
}

TEST(EntityTest, ReplacedAndRemovedComponentsAreRecycledThroughThePool) {
  TestContext ctx;
  TestEntity* e = ctx.CreateEntity();
  e->AddLabel("first");
  const ecs::Component* first = &e->label();
  e->ReplaceLabel("second");
  ASSERT_EQ(ctx.GetComponentPool(TestLookup::Label).size(), 1u);
  EXPECT_EQ(ctx.GetComponentPool(TestLookup::Label).back(), first);
  e->ReplaceLabel("third");
  EXPECT_EQ(&e->label(), first) << "the pooled object is taken again";
  EXPECT_EQ(e->label().value, "third");
  e->RemoveLabel();
  EXPECT_EQ(ctx.GetComponentPool(TestLookup::Label).size(), 2u);
  ctx.ClearComponentPools();
  EXPECT_TRUE(ctx.GetComponentPool(TestLookup::Label).empty());
}

TEST(EntityTest, FlagsShareOneInstancePerEntityTypeAndNeverEnterThePool) {
  TestContext ctx;
  TestEntity* a = ctx.CreateEntity();
  TestEntity* b = ctx.CreateEntity();
  a->isMarked(true);
  b->isMarked(true);
  EXPECT_EQ(a->GetComponent(TestLookup::Marked), b->GetComponent(TestLookup::Marked));
  a->isMarked(false);
  b->isMarked(false);
  EXPECT_TRUE(ctx.GetComponentPool(TestLookup::Marked).empty());
  EXPECT_FALSE(a->isMarked());
}

TEST(EntityTest, OwnerTrackingRefusesDoubleRetainAndForeignRelease) {
  TestContext ctx;
  TestEntity* e = ctx.CreateEntity();
  int owner = 0;
  e->Retain(&owner);
  EXPECT_EQ(e->retainCount(), 2);  // the context and the owner
  EXPECT_THROW(e->Retain(&owner), ecs::EcsError);
  int stranger = 0;
  EXPECT_THROW(e->Release(&stranger), ecs::EcsError);
  e->Release(&owner);
  EXPECT_EQ(e->retainCount(), 1);
}

}  // namespace
}  // namespace ecstest
