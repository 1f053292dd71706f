/*
 * Checks the cycle of reactive systems: a collector gathers changed entities, a pass filters them,
 * hands the rest to Execute(entities) and releases what was held. The test systems record the
 * values they see in each pass, so the assertions can tell which changes fell into which pass. One
 * system draws on a single context, the other on collectors from two.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/platform/ecs/TestContext.h"

namespace ecstest {
namespace {

// A derived reactive system hides the pass entry behind its Execute(entities); the pipeline calls it
// through the interface, and so do these tests.
void Pass(ecs::IExecuteSystem& system) {
  system.Execute();
}

// Records what it executes; optionally changes entities while executing.
class PositionSystem final : public ecs::ReactiveSystem<TestEntity> {
 public:
  explicit PositionSystem(TestContext& ctx) : ReactiveSystem(ctx.CreateCollector(TestMatcher::Position())) {}
  // One inner list per call of Execute(entities); a pass with nothing to do adds none.
  std::vector<std::vector<int>> passes;
  bool requireScore = false;
  bool throwOnce = false;
  std::function<void(TestEntity*)> onEach;

 protected:
  // An entity may lose its Position between being collected and being run, and Execute reads it
  // unchecked, so the filter asks for it first.
  bool Filter(TestEntity* e) override { return e->hasPosition() && (!requireScore || e->hasScore()); }
  void Execute(std::vector<TestEntity*>& entities) override {
    std::vector<int> values;
    for (TestEntity* e : entities) {
      // Read before onEach, which may replace the Position; the list shows what the pass started
      // with.
      values.push_back(e->position().value);
      if (onEach) onEach(e);
    }
    // Stored before the throw below, so a failing pass is recorded as well.
    passes.push_back(values);
    if (throwOnce) {
      // Reset first, so that the next pass goes through.
      throwOnce = false;
      throw std::runtime_error("boom");
    }
  }
};

TEST(ReactiveSystemTest, FilterIsAppliedWhenTheSystemRunsInCollectionOrder) {
  TestContext ctx;
  PositionSystem system(ctx);
  system.requireScore = true;
  TestEntity* a = ctx.CreateEntity();
  TestEntity* b = ctx.CreateEntity();
  // b is collected before a. When the pass runs, b has its Score and a does not, so the result is
  // {2}.
  b->AddPosition(2);
  a->AddPosition(1);
  b->AddScore(0);  // gains what the filter needs after it was collected
  Pass(system);
  EXPECT_EQ(system.passes, (std::vector<std::vector<int>>{{2}}));
  Pass(system);
  EXPECT_EQ(system.passes.size(), 1u) << "nothing collected: Execute(entities) is not called";
  EXPECT_EQ(a->retainCount(), 1) << "entities that failed the filter were released";
}

TEST(ReactiveSystemTest, ChangesMadeDuringExecuteReachTheNextPass) {
  TestContext ctx;
  PositionSystem system(ctx);
  system.onEach = [](TestEntity* e) {
    // Replaces 1 by 2 and 2 by 3, then stops. Each replace is collected while a pass is running
    // and must survive that pass, so the collector has to be emptied before Execute(entities), not
    // after. The fourth pass finds nothing, which leaves three records.
    if (e->position().value < 3) e->ReplacePosition(e->position().value + 1);
  };
  ctx.CreateEntity()->AddPosition(1);
  Pass(system);
  Pass(system);
  Pass(system);
  Pass(system);
  EXPECT_EQ(system.passes, (std::vector<std::vector<int>>{{1}, {2}, {3}}));
}

TEST(ReactiveSystemTest, DeactivateStopsCollectingAndClearDrops) {
  TestContext ctx;
  PositionSystem system(ctx);
  TestEntity* e = ctx.CreateEntity();
  e->AddPosition(1);
  // Drops the entity collected for value 1. Value 2 is set while the system is inactive, so the
  // first recorded pass is the one for 3.
  system.Clear();
  Pass(system);
  EXPECT_TRUE(system.passes.empty());
  system.Deactivate();
  e->ReplacePosition(2);
  Pass(system);
  EXPECT_TRUE(system.passes.empty());
  system.Activate();
  e->ReplacePosition(3);
  Pass(system);
  EXPECT_EQ(system.passes, (std::vector<std::vector<int>>{{3}}));
}

TEST(ReactiveSystemTest, AThrowingExecuteStillReleasesItsEntities) {
  TestContext ctx;
  PositionSystem system(ctx);
  system.throwOnce = true;
  TestEntity* e = ctx.CreateEntity();
  e->AddPosition(1);
  EXPECT_THROW(Pass(system), std::runtime_error);
  // The hold has to be given up on the way out of the exception too; otherwise the count would
  // stay above 1.
  EXPECT_EQ(e->retainCount(), 1);
  e->ReplacePosition(2);
  EXPECT_NO_THROW(Pass(system));
  EXPECT_EQ(system.passes.back(), std::vector<int>{2});
}

// A multi-context system fills one buffer from its collectors in the order given.
class TwoContextSystem final : public ecs::MultiReactiveSystem<TestEntity> {
 public:
  TwoContextSystem(TestContext& a, TestContext& b) : MultiReactiveSystem(Triggers(a, b)) {}
  std::vector<std::string> seen;

 protected:
  // Static, because it runs to produce the base constructor's argument, before there is an object
  // to call it on. The collectors are handed over to the base.
  static std::vector<std::unique_ptr<ecs::Collector>> Triggers(TestContext& a, TestContext& b) {
    std::vector<std::unique_ptr<ecs::Collector>> t;
    t.push_back(a.CreateCollector(TestMatcher::Marked()));
    t.push_back(b.CreateCollector(TestMatcher::Marked()));
    return t;
  }
  bool Filter(TestEntity* e) override { return e->isMarked(); }
  void Execute(std::vector<TestEntity*>& entities) override {
    for (TestEntity* e : entities)
      seen.push_back(e->context().name() + std::to_string(e->creationIndex()));
  }
};

TEST(ReactiveSystemTest, MultiContextSystemTakesCollectorsInOrder) {
  TestContext a("A"), b("B");
  TwoContextSystem system(a, b);
  // Marked before anything in A, yet expected after "A1": the order of collectors comes before the
  // order of changes.
  b.CreateEntity()->isMarked(true);
  // Takes creation index 0 in A and is never marked, so A's marked entity is "A1".
  a.CreateEntity();
  a.CreateEntity()->isMarked(true);
  b.CreateEntity()->isMarked(true);
  Pass(system);
  EXPECT_EQ(system.seen, (std::vector<std::string>{"A1", "B0", "B1"}));
}

}  // namespace
}  // namespace ecstest
