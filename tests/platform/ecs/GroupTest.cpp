/*
 * Checks which entities a group holds, how it hands them out and how it walks their components. A
 * group is asked for by matcher, starts with the entities that already match, and then follows
 * later changes of their components. Where the order of members is not promised, the tests search
 * or sort before comparing.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/platform/ecs/TestContext.h"

namespace ecstest {
namespace {

TEST(GroupTest, EqualMatchersShareOneGroupFilledWithPresentEntities) {
  TestContext ctx;
  TestEntity* early = ctx.CreateEntity();
  early->AddPosition(1).AddScore(2);
  // The index list is normalised: {Score, Position} and {Position, Score, Score} reach the same
  // group, printed as "AllOf(Position, Score)". AnyOf over the same components is a different
  // matcher.
  ecs::Group& g = ctx.GetGroup(TestMatcher::AllOf({TestLookup::Score, TestLookup::Position}));
  EXPECT_EQ(&g,
            &ctx.GetGroup(TestMatcher::AllOf({TestLookup::Position, TestLookup::Score, TestLookup::Score})));
  EXPECT_NE(&g, &ctx.GetGroup(TestMatcher::AnyOf({TestLookup::Position, TestLookup::Score})));
  EXPECT_EQ(g.count(), 1u);
  EXPECT_TRUE(g.ContainsEntity(*early));
  EXPECT_EQ(g.matcher().ToString(), "AllOf(Position, Score)");
}

TEST(GroupTest, AllOfAndAnyOfMembership) {
  TestContext ctx;
  ecs::Group& all = ctx.GetGroup(TestMatcher::AllOf({TestLookup::Position, TestLookup::Score}));
  ecs::Group& any = ctx.GetGroup(TestMatcher::AnyOf({TestLookup::Position, TestLookup::Score}));
  // Needs Label and at least one of the AnyOf set. That set has one element here, so Label by
  // itself is not enough until the entity is marked.
  ecs::Group& mixed = ctx.GetGroup(TestMatcher::AllOf({TestLookup::Label}).AndAnyOf({TestLookup::Marked}));
  TestEntity* e = ctx.CreateEntity();
  e->AddPosition(1);
  EXPECT_FALSE(all.ContainsEntity(*e));
  EXPECT_TRUE(any.ContainsEntity(*e));
  e->AddScore(1);
  EXPECT_TRUE(all.ContainsEntity(*e));
  // Score is still there, so the entity leaves the AllOf group but stays in the AnyOf group.
  e->RemovePosition();
  EXPECT_FALSE(all.ContainsEntity(*e));
  EXPECT_TRUE(any.ContainsEntity(*e));
  e->AddLabel("x");
  EXPECT_FALSE(mixed.ContainsEntity(*e));
  e->isMarked(true);
  EXPECT_TRUE(mixed.ContainsEntity(*e));
}

TEST(GroupTest, SnapshotsAreIndependentOfLaterChanges) {
  TestContext ctx;
  ecs::Group& g = ctx.GetGroup(TestMatcher::Position());
  std::vector<TestEntity*> made;
  for (int i = 0; i < 5; ++i)
    made.push_back(&ctx.CreateEntity()->AddPosition(i));
  std::vector<TestEntity*> buffer;
  g.GetEntities(buffer);
  made[0]->Destroy();
  made[3]->RemovePosition();
  // The buffer still lists all five, one of them destroyed, so only its size is read. The group
  // itself is down to 5 - 1 - 1 = 3.
  EXPECT_EQ(buffer.size(), 5u);
  EXPECT_EQ(g.count(), 3u);
  std::vector<TestEntity*> again = g.GetEntities<TestEntity>();
  for (int i : {1, 2, 4})
    EXPECT_NE(std::find(again.begin(), again.end(), made[i]), again.end());
  // Capacity for five pointers is enough for the three members left, so the refill has to keep the
  // same storage.
  const auto* before = buffer.data();
  g.GetEntities(buffer);
  EXPECT_EQ(buffer.data(), before) << "refilling a big enough buffer does not allocate";
}

TEST(GroupTest, GetSingleEntity) {
  TestContext ctx;
  ecs::Group& g = ctx.GetGroup(TestMatcher::Leader());
  EXPECT_EQ(g.GetSingleEntity<TestEntity>(), nullptr);
  TestEntity* a = ctx.CreateEntity();
  a->AddLeader(1);
  EXPECT_EQ(g.GetSingleEntity<TestEntity>(), a);
  ctx.CreateEntity()->AddLeader(2);
  // An empty group gives null and one member gives that member, but two are an error. The
  // exception is caught by hand because its message is checked too.
  try {
    g.GetSingleEntity();
    FAIL();
  } catch (const ecs::EcsError& e) {
    EXPECT_NE(e.message().find("Group contains 2 entities"), std::string::npos) << e.message();
  }
}

TEST(GroupTest, EachReadsEveryMembersComponentAfterRemovalsAndGrowth) {
  TestContext ctx;
  ecs::Group& g = ctx.GetGroup(TestMatcher::AllOf({TestLookup::Position, TestLookup::Score}));
  std::vector<TestEntity*> made;
  for (int i = 0; i < 200; ++i) {  // more entities than the table's first rows
    TestEntity* e = ctx.CreateEntity();
    e->AddPosition(i);
    // Every fourth entity stays out of the group, so positions within the group and creation order
    // drift apart.
    if (i % 4 != 0) e->AddScore(i * 10);
    made.push_back(e);
  }
  // Takes i = 1, 9, ..., 193, which is 25 entities. None is a multiple of 4, so each had a Score
  // to remove; made[2], destroyed next, is a further member. That leaves 200 - 50 - 25 - 1 = 124.
  for (int i = 1; i < 200; i += 8)
    made[static_cast<std::size_t>(i)]->RemoveScore();  // members move inside the group
  made[2]->Destroy();
  auto walked = [&] {
    std::vector<std::pair<int, int>> seen;  // (position, score) per member
    g.Each<TestEntity, ScoreComponent>(TestLookup::Score, [&](TestEntity& e, const ScoreComponent& score) {
      seen.emplace_back(e.position().value, score.value);
    });
    std::sort(seen.begin(), seen.end());
    return seen;
  };
  std::vector<std::pair<int, int>> expected;
  // Reads each member through the entity itself, as the reference for what Each must deliver.
  for (ecs::Entity* e : g)
    expected.emplace_back(static_cast<TestEntity*>(e)->position().value,
                          static_cast<TestEntity*>(e)->score().value);
  std::sort(expected.begin(), expected.end());
  ASSERT_EQ(expected.size(), 200u - 50u - 25u - 1u);
  EXPECT_EQ(walked(), expected);
  // Both values were derived from the same i, so a Score taken from another entity's row would
  // break the factor of 10.
  for (const auto& [position, score] : expected)
    EXPECT_EQ(score, position * 10);

  int sum = 0;
  g.Each<TestEntity, ScoreComponent>(TestLookup::Score, [&](TestEntity&, const ScoreComponent& score) {
    // True for the first member only: the smallest score left is 30 (i = 3), so the sum is
    // positive afterwards. The new entities have no components and do not join the group, so the
    // expected sum is unchanged.
    if (sum == 0) {
      for (int i = 0; i < 100; ++i)
        ctx.CreateEntity();  // the table grows under the walk
    }
    sum += score.value;
  });
  int expectedSum = 0;
  for (const auto& [position, score] : expected)
    expectedSum += score;
  EXPECT_EQ(sum, expectedSum);

  // Label is not in the AllOf set. The call sits in a lambda because the comma between the
  // template arguments would split the macro's arguments.
  auto readLabel = [&] {
    g.Each<TestEntity, LabelComponent>(TestLookup::Label, [](TestEntity&, const LabelComponent&) {});
  };
  EXPECT_THROW(readLabel(), ecs::EcsError) << "only a component every member has can be read";
}

}  // namespace
}  // namespace ecstest
