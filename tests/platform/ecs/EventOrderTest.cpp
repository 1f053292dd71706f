// What groups and collectors hear for an add, a replace, a remove and a destroy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/ecs/TestContext.h"

namespace ecstest {
namespace {

// Writes each callback as one line into a log it does not own. Several recorders pointing at the
// same vector give the interleaving between groups, which separate logs could not show.
struct Recorder final : ecs::IGroupObserver {
  Recorder(std::string t, std::vector<std::string>* l) : tag(std::move(t)), log(l) {}
  std::string tag;
  std::vector<std::string>* log;
  void OnEntityAdded(ecs::Group&, ecs::Entity& e, int, ecs::Component*) override {
    // The component count is taken during the call, so it shows how complete the entity already
    // was when the group reported it.
    log->push_back(tag + " added " + std::to_string(e.componentCount()));
  }
  void OnEntityRemoved(ecs::Group&, ecs::Entity&, int, ecs::Component* c) override {
    // The removed component is still readable during the call.
    auto* p = dynamic_cast<PositionComponent*>(c);
    // A component of another type makes the cast null, and the line then ends after "removed"
    // without a value.
    log->push_back(tag + " removed" + (p ? " " + std::to_string(p->value) : std::string()));
  }
  void OnEntityUpdated(ecs::Group&, ecs::Entity&, int index, ecs::Component* prev,
                       ecs::Component* cur) override {
    // The static casts below hold only for Position. Any other index is logged by its component
    // name, as in "updated Score".
    if (index != TestLookup::Position) {
      log->push_back(tag + " updated " + TestLookup::componentNames[index]);
      return;
    }
    log->push_back(tag + " updated " + std::to_string(static_cast<PositionComponent*>(prev)->value) + "->" +
                   std::to_string(static_cast<PositionComponent*>(cur)->value));
  }
};

TEST(EventOrderTest, GroupsHearChangesInCreationOrderWithTheChangedComponent) {
  TestContext ctx;
  std::vector<std::string> log;
  Recorder first("first", &log), second("second", &log);
  // The order of these two GetGroup calls is what the test relies on: "first" has to come before
  // "second" in each pair of lines below.
  ctx.GetGroup(TestMatcher::Position()).AddObserver(&first);
  ctx.GetGroup(TestMatcher::AllOf({TestLookup::Position, TestLookup::Score})).AddObserver(&second);

  TestEntity* e = ctx.CreateEntity();
  // Score goes on first and matches neither group by itself, so nothing is logged. Position then
  // completes both matchers at once, and both "added" lines report 2 components.
  e->AddScore(0);
  e->AddPosition(1);
  e->ReplacePosition(2);
  // An equal value is not filtered out: this second replace is reported as "2->2".
  e->ReplacePosition(2);
  e->ReplaceScore(5);  // only the second group looks at Score
  e->Destroy();        // Position (index 0) goes first; Score's removal then concerns no group
  EXPECT_EQ(log, (std::vector<std::string>{"first added 2", "second added 2", "first updated 1->2",
                                           "second updated 1->2", "first updated 2->2", "second updated 2->2",
                                           "second updated Score", "first removed 2", "second removed 2"}));
}

// Runs the same four changes against a collector for each kind of trigger and notes after each
// whether it picked up an entity. A replace counts as an addition and not as a removal, so the
// Removed row is false at the second step.
TEST(EventOrderTest, CollectorTriggers) {
  struct Case {
    ecs::GroupEvent event;
    std::vector<bool> collected;  // after: add, replace with an equal value, remove, destroy
  };
  for (const Case& c : {Case{ecs::GroupEvent::Added, {true, true, false, false}},
                        Case{ecs::GroupEvent::Removed, {false, false, true, true}},
                        Case{ecs::GroupEvent::AddedOrRemoved, {true, true, true, true}}}) {
    TestContext ctx;
    auto collector = ctx.CreateCollector(TestMatcher::Position(), c.event);
    TestEntity* e = ctx.CreateEntity();
    TestEntity* doomed = ctx.CreateEntity();
    // Given its Position before the first step, so the clear in `after` drops this add. The fourth
    // step then destroys an entity that still has the component, where `e` has already lost its
    // own.
    doomed->AddPosition(9);
    std::vector<bool> seen;
    auto after = [&](auto change) {
      // Emptying the collector before the change ties the count to that single change; otherwise
      // an entity left from an earlier step would still make it 1.
      collector->ClearCollectedEntities();
      change();
      seen.push_back(collector->count() == 1);
    };
    after([&] { e->AddPosition(1); });
    after([&] { e->ReplacePosition(1); });
    after([&] { e->RemovePosition(); });
    after([&] { doomed->Destroy(); });
    EXPECT_EQ(seen, c.collected) << "trigger " << static_cast<int>(c.event);
  }
}

TEST(EventOrderTest, CollectorOnOneGroupForTwoEventsHearsBoth) {
  TestContext ctx;
  // Both triggers name an equal matcher and so the same group. The subscription has to cover both
  // events: Added accounts for the add and the replace, Removed for the remove.
  auto collector =
      ctx.CreateCollector({ecs::Added(TestMatcher::Position()), ecs::Removed(TestMatcher::Position())});
  TestEntity* e = ctx.CreateEntity();
  std::vector<bool> seen;
  // The lambdas capture nothing and so convert to plain function pointers, which lets three
  // different closure types share one list.
  for (auto change : std::initializer_list<void (*)(TestEntity*)>{
           [](TestEntity* x) { x->AddPosition(1); }, [](TestEntity* x) { x->ReplacePosition(2); },
           [](TestEntity* x) { x->RemovePosition(); }}) {
    collector->ClearCollectedEntities();
    change(e);
    seen.push_back(collector->count() == 1);
  }
  EXPECT_EQ(seen, (std::vector<bool>{true, true, true}));
}

// Subscribes a recorder, a collector, another recorder and a probe to one group, in that order,
// and expects them to be served in that order for an add and for a replace.
TEST(EventOrderTest, CollectorsAndOtherObserversHearInSubscriptionOrder) {
  TestContext ctx;
  std::vector<std::string> log;
  Recorder before("before", &log), after("after", &log);
  ecs::Group& g = ctx.GetGroup(TestMatcher::Position());
  g.AddObserver(&before);
  auto collector = ctx.CreateCollector(TestMatcher::Position());
  g.AddObserver(&after);
  TestEntity* e = ctx.CreateEntity();
  // The observer after the collector sees that the collector already holds the entity.
  struct Probe final : ecs::IGroupObserver {
    ecs::Collector* collector;
    std::vector<std::string>* log;
    void OnEntityAdded(ecs::Group&, ecs::Entity&, int, ecs::Component*) override {
      log->push_back("probe sees " + std::to_string(collector->count()));
    }
    void OnEntityRemoved(ecs::Group&, ecs::Entity&, int, ecs::Component*) override {}
    void OnEntityUpdated(ecs::Group&, ecs::Entity&, int, ecs::Component*, ecs::Component*) override {
      log->push_back("probe sees " + std::to_string(collector->count()));
    }
  } probe;
  // Both pointers are set before the probe subscribes, because its callbacks use them unchecked.
  probe.collector = collector.get();
  probe.log = &log;
  g.AddObserver(&probe);
  e->AddPosition(1);
  // Without this clear, the entity from the add would still be held and the second "probe sees 1"
  // would prove nothing about the replace.
  collector->ClearCollectedEntities();
  e->ReplacePosition(2);
  EXPECT_EQ(log, (std::vector<std::string>{"before added 1", "after added 1", "probe sees 1",
                                           "before updated 1->2", "after updated 1->2", "probe sees 1"}));
}

TEST(EventOrderTest, CollectorHoldsEachEntityOnceInFirstCollectedOrderAndRetainsIt) {
  TestContext ctx;
  auto collector =
      ctx.CreateCollector({ecs::Added(TestMatcher::Position()), ecs::Added(TestMatcher::Score())});
  TestEntity* a = ctx.CreateEntity();
  TestEntity* b = ctx.CreateEntity();
  // b enters through the Score group, then a through Position. b's own Position and a's replace
  // come while both are already held, so the result stays at two entities in the order b, a.
  b->AddScore(1);
  a->AddPosition(1);
  b->AddPosition(1);  // b again, through the other group
  a->ReplacePosition(2);
  ASSERT_EQ(collector->count(), 2u);
  EXPECT_EQ(collector->collectedEntities()[0], b);
  EXPECT_EQ(collector->collectedEntities()[1], a);

  // Destroyed entities are reused by CreateEntity, but not while somebody still holds them. b is
  // therefore passed over once and comes back after the clear has released it.
  b->Destroy();
  EXPECT_NE(ctx.CreateEntity(), b) << "a collected entity is held until the collector is cleared";
  collector->ClearCollectedEntities();
  EXPECT_EQ(ctx.CreateEntity(), b);
}

TEST(EventOrderTest, DeactivatedCollectorStopsAndDropsWhatItHeld) {
  TestContext ctx;
  auto collector = ctx.CreateCollector(TestMatcher::Position());
  TestEntity* e = ctx.CreateEntity();
  e->AddPosition(1);
  collector->Deactivate();
  EXPECT_EQ(collector->count(), 0u);
  // A retain count of 1 is what remains for a living entity once the collector has let go of it.
  EXPECT_EQ(e->retainCount(), 1);
  e->ReplacePosition(2);
  EXPECT_EQ(collector->count(), 0u);
  // The subscription can be taken up again on the same collector; the replace that follows is
  // collected as before.
  collector->Activate();
  e->ReplacePosition(3);
  EXPECT_EQ(collector->count(), 1u);
}

}  // namespace
}  // namespace ecstest
