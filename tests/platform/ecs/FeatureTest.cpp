/*
 * Checks how a Feature hands phase calls and reactive-system controls down to its members,
 * including features nested inside it. The logging systems append to one shared Log, so the order
 * of its lines is the order of the calls. The reactive systems count their non-empty passes
 * instead, which shows whether a clear, deactivate or activate on the root reached them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/ecs/TestContext.h"

namespace ecstest {
namespace {

struct Log {
  std::vector<std::string> lines;
};

// Takes part in four phases and logs "name.phase" for each. It keeps only a reference to the log,
// so the log has to outlive the feature holding the system.
class PhaseSystem final : public ecs::IInitializeSystem,
                          public ecs::IExecuteSystem,
                          public ecs::ICleanupSystem,
                          public ecs::ITearDownSystem {
 public:
  PhaseSystem(Log& log, std::string name) : log_(log), name_(std::move(name)) {}
  void Initialize() override { log_.lines.push_back(name_ + ".init"); }
  void Execute() override { log_.lines.push_back(name_ + ".exec"); }
  void Cleanup() override { log_.lines.push_back(name_ + ".cleanup"); }
  void TearDown() override { log_.lines.push_back(name_ + ".teardown"); }

 private:
  Log& log_;
  std::string name_;
};

// Implements a single phase, to show that the others pass over it: "c" appears in the expected
// lines once, as "c.exec".
class ExecuteOnly final : public ecs::IExecuteSystem {
 public:
  ExecuteOnly(Log& log, std::string name) : log_(log), name_(std::move(name)) {}
  void Execute() override { log_.lines.push_back(name_ + ".exec"); }

 private:
  Log& log_;
  std::string name_;
};

class CountingReactive final : public ecs::ReactiveSystem<TestEntity> {
 public:
  explicit CountingReactive(TestContext& ctx) : ReactiveSystem(ctx.CreateCollector(TestMatcher::Score())) {}
  int executed = 0;

 protected:
  // Lets everything through, so `executed` depends only on whether something was collected.
  bool Filter(TestEntity*) override { return true; }
  void Execute(std::vector<TestEntity*>&) override { ++executed; }
};

TEST(FeatureTest, PhasesRunOverMembersInOrderWithNestedPipelinesInPlace) {
  Log log;
  ecs::Feature root("root");
  root.Add<PhaseSystem>(log, "a");
  auto inner = std::make_unique<ecs::Feature>();
  inner->Add<PhaseSystem>(log, "b");
  inner->Add<ExecuteOnly>(log, "c");
  // Added between "a" and "d", so b and c run at that place within each phase rather than before
  // or after the root's own systems.
  root.Add(std::move(inner));
  root.Add<PhaseSystem>(log, "d");

  root.Initialize();
  root.Execute();
  root.Cleanup();
  root.TearDown();
  EXPECT_EQ(log.lines, (std::vector<std::string>{"a.init", "b.init", "d.init", "a.exec", "b.exec", "c.exec",
                                                 "d.exec", "a.cleanup", "b.cleanup", "d.cleanup",
                                                 "a.teardown", "b.teardown", "d.teardown"}));
}

TEST(FeatureTest, DeactivateAndClearReachNestedReactiveSystems) {
  TestContext ctx;
  ecs::Feature root;
  auto inner = std::make_unique<ecs::Feature>();
  CountingReactive& nested = inner->Add<CountingReactive>(ctx);
  // Only the pointer moves, not the feature it points to, so `nested` still refers to the same
  // system.
  root.Add(std::move(inner));
  CountingReactive& top = root.Add<CountingReactive>(ctx);

  TestEntity* e = ctx.CreateEntity();
  e->AddScore(1);
  // Both collectors hold the entity from AddScore by now. Without the clear, the next Execute
  // would bring the sum to 2.
  root.ClearReactiveSystems();
  root.Execute();
  EXPECT_EQ(nested.executed + top.executed, 0);

  root.DeactivateReactiveSystems();
  e->ReplaceScore(2);
  root.Execute();
  EXPECT_EQ(nested.executed + top.executed, 0);
  // Neither collector may still hold the entity, at the top level or in the nested feature.
  EXPECT_EQ(e->retainCount(), 1);

  root.ActivateReactiveSystems();
  e->ReplaceScore(3);
  root.Execute();
  EXPECT_EQ(nested.executed, 1);
  EXPECT_EQ(top.executed, 1);
}

}  // namespace
}  // namespace ecstest
