/*
 * Drives the generated listener systems through a small pipeline and checks which listeners are
 * called, how often and with what value. A test changes components directly or through the
 * producer step, and Pass() then runs the listener systems and the destroy system over those
 * changes. Changes made between passes are gathered and delivered in the next one, so the
 * expectations depend on when a change or a registration is made. The last test builds the
 * listener features without running them and checks the order of their members.
 */
#include <cxxabi.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "client/core/DestroySystem.h"
#include "client/ecs/AdsEventSystems.h"
#include "client/ecs/Contexts.h"
#include "client/ecs/NetworkEventSystems.h"
#include "client/ecs/TeenPattiEventSystems.h"

namespace {

// Runs a step of the test's own at its place in the pipeline.
class StepSystem final : public ecs::IExecuteSystem {
 public:
  // Holds a reference to the caller's function, not a copy, so a test can assign the step after
  // the pipeline has been built. The function object must outlive this system.
  explicit StepSystem(std::function<void()>& step) : step_(step) {}
  void Execute() override {
    if (step_) step_();
  }

 private:
  std::function<void()>& step_;
};

// A table-like pipeline: a producer, the listener systems, then the destroy system.
class EventSystemsTest : public ::testing::Test {
 protected:
  EventSystemsTest() {
    // The order decides the results. The producer comes first so that its changes are seen by the
    // listener systems in the same pass, and DestroySystem comes last so that an entity flagged
    // for destruction is still there when its listeners are called.
    pipeline.Add<StepSystem>(producer);
    pipeline.Add<TeenPattiEventSystems>(contexts);
    pipeline.Add<NetworkEventSystems>(contexts);
    pipeline.Add<DestroySystem>(contexts);
  }
  ~EventSystemsTest() override {
    // Runs before the members are destroyed, while the contexts are still there for the systems to
    // let go of.
    pipeline.DeactivateReactiveSystems();
    pipeline.TearDown();
  }
  void Pass() {
    pipeline.Execute();
    pipeline.Cleanup();
    // Clearing the step makes it run in one pass only; a second Pass() then shows what happens
    // with no new change. StepSystem skips an empty function.
    producer = nullptr;
  }

  // Declared before the references into it and before the pipeline. Members are destroyed in
  // reverse order, so the systems go before the contexts they were built with.
  Contexts contexts;
  TeenPattiContext& table = contexts.teenPatti;
  NetworkContext& network = contexts.network;
  std::function<void()> producer;
  ecs::Feature pipeline;
};

struct BootListener final : IAnyRoomBootListener {
  std::vector<std::int64_t> values;
  void OnAnyRoomBoot(TeenPattiEntity*, std::int64_t value) override { values.push_back(value); }
};

TEST_F(EventSystemsTest, SeveralReplacesBetweenPassesReachEachListenerOnceWithTheLastValue) {
  BootListener listener;
  table.CreateEntity()->AddAnyRoomBootListener(&listener);
  table.isRoom(true);
  TeenPattiEntity* room = table.roomEntity();
  // Three replaces before one pass give a single call carrying 30: the value is read when the
  // system runs, not stored at each change.
  room->ReplaceRoomBoot(10).ReplaceRoomBoot(20).ReplaceRoomBoot(30);
  Pass();
  EXPECT_EQ(listener.values, std::vector<std::int64_t>{30});
  Pass();
  EXPECT_EQ(listener.values.size(), 1u);
  room->RemoveRoomBoot();
  Pass();
  EXPECT_EQ(listener.values.size(), 1u) << "a removal reaches no listener";
}

// The first entity holds the listener twice and the second holds it once, so one change to 5 gives
// three calls. Nothing merges equal pointers, within an entity or across entities.
TEST_F(EventSystemsTest, ARegistrationMadeTwiceIsCalledTwice) {
  BootListener listener;
  table.CreateEntity()->AddAnyRoomBootListener(&listener).AddAnyRoomBootListener(&listener);
  table.CreateEntity()->AddAnyRoomBootListener(&listener);
  table.CreateEntity()->AddRoomBoot(5);
  Pass();
  EXPECT_EQ(listener.values, (std::vector<std::int64_t>{5, 5, 5}));
}

struct GameOverListener final : IAnyGameOverListener {
  int calls = 0;
  void OnAnyGameOver(TeenPattiEntity* e) override {
    // Checked inside the call, because the entity is destroyed before Pass() returns.
    EXPECT_TRUE(e->isGameOver());
    ++calls;
  }
};

TEST_F(EventSystemsTest, AOneShotFlaggedDestroyByAnEarlierSystemStillReachesListenersThenGoes) {
  GameOverListener listener;
  table.CreateEntity()->AddAnyGameOverListener(&listener);
  producer = [this] { table.CreateEntity()->isGameOver(true).isDestroy(true); };
  Pass();
  EXPECT_EQ(listener.calls, 1);
  EXPECT_EQ(table.GetEntities(TeenPattiMatcher::GameOver()).size(), 0u) << "destroyed later in the same pass";
  Pass();
  EXPECT_EQ(listener.calls, 1);
}

struct LongVarListener final : IAnyLongVarListener {
  std::vector<std::string> seen;
  bool consume = false;
  void OnAnyLongVar(NetworkEntity* e, const std::string& name, std::int64_t value) override {
    seen.push_back(name + "=" + std::to_string(value));
    // Sets a flag and leaves the entity in place, so listeners called after this one can still
    // read it. DestroySystem removes it later in the pass.
    if (consume) e->isDestroy(true);
  }
};

TEST_F(EventSystemsTest, AListenerThatConsumesTheEntityDoesNotStopTheOthers) {
  LongVarListener consumer, other;
  consumer.consume = true;
  network.CreateEntity()->AddAnyLongVarListener(&consumer).AddAnyLongVarListener(&other);
  network.CreateEntity()->AddLongVar("chips", 100);
  network.CreateEntity()->AddLongVar("chips", 200);
  Pass();
  EXPECT_EQ(consumer.seen, (std::vector<std::string>{"chips=100", "chips=200"})) << "in the order made";
  EXPECT_EQ(other.seen, consumer.seen);
  EXPECT_EQ(network.GetEntities(NetworkMatcher::LongVar()).size(), 0u);
}

struct RegisteringListener final : IAnyRoomBootListener {
  TeenPattiContext* table = nullptr;
  BootListener late;
  int calls = 0;
  void OnAnyRoomBoot(TeenPattiEntity*, std::int64_t) override {
    // Registers once, on the first call. The new registration is made while the system is
    // delivering that very change, so late misses the value 1 and first hears 2.
    if (calls++ == 0) table->CreateEntity()->AddAnyRoomBootListener(&late);
  }
};

TEST_F(EventSystemsTest, ListenersRegisteredDuringACallHearTheNextChange) {
  RegisteringListener registering;
  registering.table = &table;
  table.CreateEntity()->AddAnyRoomBootListener(&registering);
  TeenPattiEntity* room = table.CreateEntity();
  room->AddRoomBoot(1);
  Pass();
  EXPECT_TRUE(registering.late.values.empty());
  room->ReplaceRoomBoot(2);
  Pass();
  EXPECT_EQ(registering.late.values, std::vector<std::int64_t>{2});
}

struct UnregisteringListener final : IAnyRoomBootListener {
  TeenPattiEntity* victim = nullptr;
  int calls = 0;
  void OnAnyRoomBoot(TeenPattiEntity*, std::int64_t) override {
    ++calls;
    // Each listener removes the other's registration, and the check keeps it from removing one
    // that is already gone.
    if (victim->hasAnyRoomBootListener()) victim->RemoveAnyRoomBootListener();
  }
};

TEST_F(EventSystemsTest, AListenerEntityThatLostItsRegistrationIsSkipped) {
  UnregisteringListener a, b;
  TeenPattiEntity* ea = table.CreateEntity();
  TeenPattiEntity* eb = table.CreateEntity();
  ea->AddAnyRoomBootListener(&a);
  eb->AddAnyRoomBootListener(&b);
  a.victim = eb;
  b.victim = ea;
  table.CreateEntity()->AddRoomBoot(1);
  Pass();
  // The sum is tested so that the order of the two entities does not matter: if a runs first then
  // b is skipped, and the other way round.
  EXPECT_EQ(a.calls + b.calls, 1) << "whichever runs first removes the other's registration";
}

struct NameView final : IPlayerNameListener {
  std::vector<std::string> names;
  void OnPlayerName(TeenPattiEntity*, const std::string& name) override { names.push_back(name); }
};

TEST_F(EventSystemsTest, SameEntityListenersHearOnlyChangesTheyWereBoundForWhenTheSystemRan) {
  NameView sameFrame, lateView;
  TeenPattiEntity* early = table.CreateEntity();
  TeenPattiEntity* late = table.CreateEntity();
  producer = [&] {
    // Name and binding arrive in the same pass, both before the listener systems run.
    early->ReplacePlayerName("Asha");
    // The binding comes after the name, yet the listener hears "Asha", because both are in place
    // by the time the listener systems run in this pass.
    early->AddPlayerNameListener(&sameFrame);
    late->ReplacePlayerName("Ravi");
  };
  Pass();
  EXPECT_EQ(sameFrame.names, std::vector<std::string>{"Asha"});

  late->AddPlayerNameListener(&lateView);  // bound after its name arrived: nothing is replayed
  Pass();
  EXPECT_TRUE(lateView.names.empty());
  late->ReplacePlayerName("Ravi K");
  Pass();
  EXPECT_EQ(lateView.names, std::vector<std::string>{"Ravi K"});
  EXPECT_EQ(sameFrame.names.size(), 1u) << "only the changed entity's own listeners are called";
}

// __cxa_demangle returns a malloc'ed buffer, hence std::free as the deleter. A nonzero status
// means there is no usable buffer, so the raw name is returned instead. The result is copied into
// the string before the buffer is freed.
std::string Demangled(const std::type_info& t) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> s(abi::__cxa_demangle(t.name(), nullptr, nullptr, &status),
                                           std::free);
  return status == 0 ? s.get() : t.name();
}

// Dereferencing the system makes typeid report its dynamic class rather than the interface. The
// feature is never executed, and its reactive systems are deactivated before it goes out of scope
// because the same contexts serve the next call.
template <class TFeature>
std::vector<std::string> MemberNames(Contexts& contexts) {
  TFeature feature(contexts);
  std::vector<std::string> names;
  for (const auto& s : feature.systems())
    names.push_back(Demangled(typeid(*s)));
  feature.DeactivateReactiveSystems();
  return names;
}

// The table's systems follow the component name with any leading "Any" left out, which is why
// PlayerHoldEventSystem sits between AnyHandIdEventSystem and AnyPlayerSitOutEventSystem. The
// network ones don't follow that rule: Array and Object come last.
TEST(EventSystemsOrderTest, ListenerPipelinesHoldTheirSystemsInOrder) {
  Contexts contexts;
  EXPECT_EQ(
      MemberNames<TeenPattiEventSystems>(contexts),
      (std::vector<std::string>{
          "AnyBetMinusEventSystem",         "AnyBetOkCommandEventSystem",  "AnyBetPlusEventSystem",
          "AnyCancelBetCommandEventSystem", "AnyCardSeenEventSystem",      "AnyDealerImageEventSystem",
          "AnyDistributeCardEventSystem",   "AnyGameOverEventSystem",      "AnyGameStateEventSystem",
          "AnyHandIdEventSystem",           "PlayerHoldEventSystem",       "PlayerLastActionEventSystem",
          "PlayerNameEventSystem",          "PlayerPackEventSystem",       "PlayerProfilePicEventSystem",
          "PlayerSeenEventSystem",          "AnyPlayerSitOutEventSystem",  "AnyResetGameEventSystem",
          "AnyResultsHistoryEventSystem",   "AnyRoomBootEventSystem",      "AnyRoomLastBetEventSystem",
          "AnyRoomLastBlindEventSystem",    "AnyRoomMaxBetEventSystem",    "AnyRoomPotAmountEventSystem",
          "AnyRoomPotLimitEventSystem",     "AnyShowAvailableEventSystem", "AnySlotEventSystem",
          "AnyStartCountDownEventSystem"}));
  EXPECT_EQ(MemberNames<NetworkEventSystems>(contexts),
            (std::vector<std::string>{"AnyDoubleVarEventSystem", "AnyIntVarEventSystem",
                                      "AnyLongVarEventSystem", "AnyPingPongCommandEventSystem",
                                      "AnyArrayVarEventSystem", "AnyObjectVarEventSystem"}));
  EXPECT_EQ(MemberNames<AdsEventSystems>(contexts),
            (std::vector<std::string>{"AnyAdsRewardedEventSystem", "AnyVideoReadyEventSystem"}));
}

}  // namespace
