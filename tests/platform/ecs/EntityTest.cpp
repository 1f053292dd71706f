/*
 * Checks the rules an entity keeps about its components and its holders. Refused calls throw and
 * leave the entity as it was, and component objects that are no longer used go back to the
 * context's pool for that type. Much of this is seen through addresses and pool sizes: an
 * unchanged address means a value was assigned in place, and a pool that grew means an object was
 * given back.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/platform/ecs/TestContext.h"

namespace ecstest {
namespace {

using ::testing::HasSubstr;

// Returns the error that `f` throws, so that its message and hint can be compared. If nothing is
// thrown the test is marked as failed, and an empty error lets the caller's remaining checks run.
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

  // The text in the message is the entity's creation index, 0, and the components it has at that
  // moment.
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

// Hears replaces of Label and keeps the values it was handed.
struct LabelReader final : ecs::IGroupObserver {
  std::vector<std::string> heard;  // "previous->current"
  void OnEntityAdded(ecs::Group&, ecs::Entity&, int, ecs::Component*) override {}
  void OnEntityRemoved(ecs::Group&, ecs::Entity&, int, ecs::Component*) override {}
  void OnEntityUpdated(ecs::Group&, ecs::Entity&, int, ecs::Component* previous,
                       ecs::Component* current) override {
    // The casts hold because this observer is added only to the group for Label.
    heard.push_back(static_cast<LabelComponent*>(previous)->value + "->" +
                    static_cast<LabelComponent*>(current)->value);
  }
};

TEST(EntityTest, ReplaceAssignsInPlaceUnlessAnObserverReadsThePreviousValue) {
  TestContext ctx;
  auto collector = ctx.CreateCollector(TestMatcher::Label());
  TestEntity* e = ctx.CreateEntity();
  e->AddLabel("first");
  // The object's address is kept to tell later whether a replace reused it or swapped in another.
  const ecs::Component* first = &e->label();
  e->ReplaceLabel("second");
  EXPECT_EQ(&e->label(), first) << "only a collector hears Label: the value is assigned in place";
  EXPECT_EQ(e->label().value, "second");
  EXPECT_TRUE(ctx.GetComponentPool(TestLookup::Label).empty());
  // Takes three characters of "second" from position 1, which is "eco". The source lies inside the
  // string being overwritten, so the assignment must not destroy it before it is read.
  e->ReplaceLabel(std::string_view(e->label().value).substr(1, 3));  // a view into the field itself
  EXPECT_EQ(e->label().value, "eco");
  // One add and two replaces, yet the collector holds the entity once.
  EXPECT_EQ(collector->count(), 1u) << "an in-place replace is still a change";

  LabelReader reader;
  ecs::Group& labels = ctx.GetGroup(TestMatcher::Label());
  labels.AddObserver(&reader);
  // The reader needs the old and the new value side by side, so "third" goes into a second object
  // and the first one, still holding "eco", is given to the pool afterwards.
  e->ReplaceLabel("third");
  EXPECT_EQ(reader.heard, std::vector<std::string>{"eco->third"});
  ASSERT_EQ(ctx.GetComponentPool(TestLookup::Label).size(), 1u);
  EXPECT_EQ(ctx.GetComponentPool(TestLookup::Label).back(), first)
      << "the previous object went back to the pool";
  e->ReplaceLabel("fourth");
  EXPECT_EQ(&e->label(), first) << "the pooled object is taken again";
  EXPECT_EQ(reader.heard.back(), "third->fourth");

  labels.RemoveObserver(&reader);
  const ecs::Component* present = &e->label();
  e->ReplaceLabel("fifth");
  EXPECT_EQ(&e->label(), present) << "in place again once the reader left";
  e->RemoveLabel();
  // The pool already held the object that carried "third"; the removal adds the one that carried
  // "fifth", which makes two.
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
  // A flag carries no data, so one object can serve both entities. Were it pooled on removal, it
  // could be handed out while another entity still used it.
  EXPECT_EQ(a->GetComponent(TestLookup::Marked), b->GetComponent(TestLookup::Marked));
  a->isMarked(false);
  b->isMarked(false);
  EXPECT_TRUE(ctx.GetComponentPool(TestLookup::Marked).empty());
  EXPECT_FALSE(a->isMarked());
}

TEST(EntityTest, ReplaceOfTwoTextFieldsFromTheirOwnValuesKeepsBoth) {
  TestContext ctx;
  TestEntity* e = ctx.CreateEntity();
  e->AddPair("left", "right");
  // Assigning the fields one after the other straight from the views would leave "right" in both:
  // the first field would be overwritten before the second was read from it.
  e->ReplacePair(e->pair().second, e->pair().first);  // views into the present component
  EXPECT_EQ(e->pair().first, "right");
  EXPECT_EQ(e->pair().second, "left");
}

TEST(EntityTest, OwnerTrackingRefusesDoubleRetainAndForeignRelease) {
  TestContext ctx;
  TestEntity* e = ctx.CreateEntity();
  // Only the address matters; it identifies the holder.
  int owner = 0;
  e->Retain(&owner);
  EXPECT_EQ(e->retainCount(), 2);  // the context and the owner
  EXPECT_THROW(e->Retain(&owner), ecs::EcsError);
  int stranger = 0;
  EXPECT_THROW(e->Release(&stranger), ecs::EcsError);
  e->Release(&owner);
  EXPECT_EQ(e->retainCount(), 1);
  EXPECT_THROW(e->Release(&owner), ecs::EcsError);
}

TEST(EntityTest, ManyHoldersRetainAndReleaseInAnyOrder) {
  TestContext ctx;
  TestEntity* e = ctx.CreateEntity();
  // Sized once, so the addresses that serve as holders stay distinct and do not move.
  std::vector<int> holders(300);
  for (int& h : holders)
    e->Retain(&h);
  EXPECT_EQ(e->retainCount(), 301);
  // Release every third, then the rest backwards: each removal must keep the others findable.
  for (std::size_t k = 0; k < holders.size(); k += 3)
    e->Release(&holders[k]);
  for (std::size_t k = 0; k < holders.size(); ++k)
    EXPECT_EQ(e->IsRetainedBy(&holders[k]), k % 3 != 0) << k;
  // The decrement happens in the condition, so the body sees 299 down to 0 and the unsigned
  // counter never wraps inside it.
  for (std::size_t k = holders.size(); k-- > 0;) {
    if (k % 3 != 0) e->Release(&holders[k]);
  }
  EXPECT_EQ(e->retainCount(), 1);
  // The one hold left is the context's own, which Destroy gives up; that is why the next
  // CreateEntity may return the same object.
  EXPECT_TRUE(e->IsRetainedBy(&ctx));
  e->Destroy();
  EXPECT_EQ(ctx.CreateEntity(), e) << "released by all, the entity is reused";
}

}  // namespace
}  // namespace ecstest
