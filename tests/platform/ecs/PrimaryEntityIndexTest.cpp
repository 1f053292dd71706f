/*
 * Checks an index that finds the one entity with a given label. It is filled from a group's
 * present members and then follows that group's events, so the tests only change labels and look
 * up the result.
 */
#include <gtest/gtest.h>

#include "tests/platform/ecs/TestContext.h"

namespace ecstest {
namespace {

using LabelIndex = ecs::PrimaryEntityIndex<TestEntity, std::string>;

std::unique_ptr<LabelIndex> MakeIndex(TestContext& ctx) {
  return std::make_unique<LabelIndex>(
      "Label", ctx.GetGroup(TestMatcher::Label()), [](const TestEntity& e, const ecs::Component* c) {
        // A component passed in takes precedence, because it can carry an old value that the
        // entity no longer shows. Only with null is the key read from the entity.
        return c ? static_cast<const LabelComponent*>(c)->value : e.label().value;
      });
}

TEST(PrimaryEntityIndexTest, FollowsItsGroupThroughAddReplaceRemoveAndDestroy) {
  TestContext ctx;
  TestEntity* early = ctx.CreateEntity();
  early->AddLabel("early");
  auto index = MakeIndex(ctx);
  EXPECT_EQ(index->GetEntity(std::string_view("early")), early) << "filled from present members";

  TestEntity* e = ctx.CreateEntity();
  e->AddLabel("7");
  EXPECT_EQ(index->GetEntity(std::string_view("7")), e);
  e->ReplaceLabel("8");
  // A replace has to drop the old key as well as enter the new one.
  EXPECT_EQ(index->GetEntity(std::string_view("7")), nullptr);
  EXPECT_EQ(index->GetEntity(std::string_view("8")), e);
  e->RemoveLabel();
  EXPECT_EQ(index->GetEntity(std::string_view("8")), nullptr);
  early->Destroy();
  EXPECT_EQ(index->GetEntity(std::string_view("early")), nullptr);
  EXPECT_EQ(index->count(), 0u);
}

TEST(PrimaryEntityIndexTest, ASecondEntityWithTheSameKeyIsAnError) {
  TestContext ctx;
  auto index = MakeIndex(ctx);
  ctx.CreateEntity()->AddLabel("42");
  try {
    // The index hears the add while it happens, so the error comes out of AddLabel itself.
    ctx.CreateEntity()->AddLabel("42");
    FAIL();
  } catch (const ecs::EcsError& e) {
    EXPECT_EQ(e.message(), "Entity for key '42' already exists!");
  }
}

}  // namespace
}  // namespace ecstest
