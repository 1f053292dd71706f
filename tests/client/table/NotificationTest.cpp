/*
 * Feeds server notifications through a short pipeline and checks which event entities come out, in
 * what order and for how long. Notify puts one message into the context and runs a whole pass; the
 * witness records the events after NotificationSystem and GameOverSystem have run and before the
 * destroy system. Comparing that record with Left, taken after the pass, separates events that
 * last one pass from those that stay for a later consumer. The waiting panel is the one scene
 * object involved.
 */
#include <gtest/gtest.h>

#include <memory>

#include "client/core/DestroySystem.h"
#include "client/ecs/Contexts.h"
#include "client/ecs/Refs.h"
#include "client/ecs/TeenPattiContext.h"
#include "client/table/GameOverSystem.h"
#include "client/table/NotificationSystem.h"
#include "platform/ecs/Feature.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "protocol/ParamObject.h"
#include "tests/support/HeadlessEngine.h"

namespace {

using M = TeenPattiMatcher;

// What the systems after NotificationSystem see in its pass: the event entities, in creation order.
struct Seen {
  std::vector<std::string> events;
};

// Lists the events present at its place in the pipeline by asking the context for nine kinds of
// component. It reads the whole context, not just what the current pass made, so an entity kept
// from an earlier pass is listed again.
class Witness final : public ecs::IExecuteSystem {
 public:
  Witness(Contexts& contexts, Seen& seen) : contexts_(contexts), seen_(seen) {}
  void Execute() override {
    std::vector<std::pair<int, std::string>> found;
    auto add = [&](const ecs::Matcher& m, const std::string& name) {
      for (ecs::Entity* e : contexts_.teenPatti.GetEntities(m))
        found.emplace_back(e->creationIndex(), name);
    };
    add(M::ResetGame(), "reset");
    add(M::StartCountDown(), "countdown");
    add(M::CollectBootCommand(), "boot");
    add(M::DistributeCard(), "deal");
    add(M::GameRunning(), "running");
    add(M::ResultDeclareCommand(), "result");
    add(M::GameOver(), "gameover");
    add(M::SideShowAccept(), "sideshow");
    add(M::PlayerBetCommand(), "bet");
    // The pairs were collected kind by kind; sorting by creation index restores the order of
    // creation. An older countdown thus comes before a new reset, although resets are collected
    // first.
    std::sort(found.begin(), found.end());
    // Without this the record would pile up over the passes; a test sees the latest one only.
    seen_.events.clear();
    for (const auto& f : found)
      seen_.events.push_back(f.second);
  }

 private:
  Contexts& contexts_;
  Seen& seen_;
};

// NotificationSystem, GameOverSystem, a witness of what later systems see, and the destroy system.
class NotificationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testsupport::FreshTestFolder("notification-test");
    eng = testsupport::MakeHeadlessEngine(dir, false);
    panel = &eng->CreateObject("WaitingForPlayers");
    Refs refs;
    refs.waitingForPlayerPanel = panel;
    contexts.teenPatti.SetTeenPattiRefs(refs);
    // The order of these four matters: the witness must follow the systems that make events and
    // precede the one that destroys them.
    pipeline.Add<NotificationSystem>(contexts);
    pipeline.Add<GameOverSystem>(contexts);
    pipeline.Add<Witness>(contexts, seen);
    pipeline.Add<DestroySystem>(contexts);
    pipeline.Initialize();
  }
  void TearDown() override {
    pipeline.DeactivateReactiveSystems();
    pipeline.TearDown();
    // The engine was made over this folder, so it goes before the folder is removed.
    eng.reset();
    std::filesystem::remove_all(dir);
  }
  // Returns after a complete pass with its cleanup, so what is left in the context afterwards has
  // outlived the pass. The pointer is taken by value, which lets a test keep its message, change
  // it and send it again.
  void Notify(std::shared_ptr<protocol::ParamObject> params) {
    contexts.teenPatti.CreateEntity()->AddNotification(std::move(params));
    pipeline.Execute();
    pipeline.Cleanup();
  }
  static std::shared_ptr<protocol::ParamObject> State(const std::string& state) {
    auto p = protocol::ParamObject::Create();
    p->PutUtfString("game-state", state);
    return p;
  }
  // Uses a witness of its own outside the pipeline, so the record in seen stays as the pass left
  // it.
  std::vector<std::string> Left() {
    Seen after;
    Witness(contexts, after).Execute();
    return after.events;
  }

  std::filesystem::path dir;
  std::unique_ptr<engine::Engine> eng;
  engine::Object* panel = nullptr;
  Contexts contexts;
  ecs::Feature pipeline;
  Seen seen;
};

using Events = std::vector<std::string>;

TEST_F(NotificationTest, EachGameStateMakesItsEventsInOrderAndSetsTheWaitingPanel) {
  Notify(State("Stop"));
  EXPECT_EQ(seen.events, Events{"reset"});
  EXPECT_TRUE(panel->ActiveSelf());
  auto countdown = State("CountDown");
  countdown->PutInt("time", 10);
  Notify(countdown);
  // A countdown first resets the table, and the reset is the older of the two entities.
  EXPECT_EQ(seen.events, (Events{"reset", "countdown"}));
  EXPECT_FALSE(panel->ActiveSelf());
  // Stop shows the panel again, so the check after Start proves that Start hides it too.
  Notify(State("Stop"));
  Notify(State("Start"));
  EXPECT_EQ(seen.events, (Events{"countdown", "reset"})) << "the countdown entity stays for the scene";
  EXPECT_FALSE(panel->ActiveSelf());
  auto boot = State("CollectBootAmount");
  boot->PutLong("boot", 500);
  Notify(boot);
  EXPECT_EQ(seen.events, (Events{"countdown", "boot"}));
  Notify(State("DistributeCards"));
  Notify(State("Running"));
  // The deal was made by the previous pass and is still here, ahead of the newer running event;
  // after this pass running is gone and the deal is not.
  EXPECT_EQ(seen.events, (Events{"countdown", "deal", "running"})) << "the deal waits for the dealing view";
  EXPECT_EQ(Left(), (Events{"countdown", "deal"}));

  std::int32_t countdownValue = 0;
  for (ecs::Entity* e : contexts.teenPatti.GetEntities(M::StartCountDown()))
    countdownValue = static_cast<TeenPattiEntity*>(e)->startCountDown().value;
  EXPECT_EQ(countdownValue, 10);
  // The loop below should find no entity, so -1 is left in place; a boot event that outlived its
  // pass would overwrite it with 500.
  std::int64_t bootValue = -1;
  Notify(boot);
  for (ecs::Entity* e : contexts.teenPatti.GetEntities(M::CollectBootCommand()))
    bootValue = static_cast<TeenPattiEntity*>(e)->collectBootCommand().value;
  EXPECT_EQ(bootValue, -1) << "destroyed at the end of its pass";
  // Each later countdown takes the place of the one before: one is kept, however many hands are played.
  for (int time : {9, 8, 7}) {
    countdown->PutInt("time", time);
    Notify(countdown);
  }
  // Stops the test here if the group is empty, before its first entity is dereferenced.
  ASSERT_EQ(contexts.teenPatti.GetGroup(M::StartCountDown()).count(), 1u);
  EXPECT_EQ(static_cast<TeenPattiEntity*>(*contexts.teenPatti.GetGroup(M::StartCountDown()).begin())
                ->startCountDown()
                .value,
            7);
}

TEST_F(NotificationTest, AResultIsSeenInItsPassClearsTurnsAndDealersAndIsGone) {
  // Three players: the second has the turn and the third is the dealer.
  for (int i = 0; i < 3; ++i)
    contexts.teenPatti.CreateEntity()->isPlayer(true).isPlayerTurn(i == 1).isPlayerDealer(i == 2);
  auto result = State("Result");
  result->PutBool("game_over", false);
  Notify(result);
  // A game_over of false does not hold back the gameover event. The two sit on separate entities,
  // result first: on a shared one the names would sort the other way.
  EXPECT_EQ(seen.events, (Events{"result", "gameover"}));
  EXPECT_TRUE(Left().empty());
  EXPECT_TRUE(contexts.teenPatti.GetEntities(M::PlayerTurn()).empty());
  EXPECT_TRUE(contexts.teenPatti.GetEntities(M::PlayerDealer()).empty());
  // Only the turn and dealer flags go; the players themselves remain.
  EXPECT_EQ(contexts.teenPatti.GetEntities(M::Player()).size(), 3u);
}

TEST_F(NotificationTest, ActionsAndTheOrderOfKeys) {
  auto both = State("Start");
  both->PutBool("place_bet", true);
  both->PutUtfString("id", "7");
  Notify(both);
  // The bet in the same message is not acted on: no "bet" is recorded.
  EXPECT_EQ(seen.events, Events{"reset"}) << "a game state first";

  auto side = protocol::ParamObject::Create();
  side->PutBool("side_show_accept", true);
  side->PutUtfString("from_id", "3");
  side->PutUtfString("to_id", "4");
  // Here the side show wins over the bet, so the order is game state, side show, bet.
  side->PutBool("place_bet", true);
  Notify(side);
  EXPECT_EQ(seen.events, Events{"sideshow"});
  ASSERT_EQ(contexts.teenPatti.GetEntities(M::SideShowAccept()).size(), 1u) << "its reveal consumes it";
  auto* accept = static_cast<TeenPattiEntity*>(contexts.teenPatti.GetEntities(M::SideShowAccept()).front());
  EXPECT_EQ(accept->sideShowAccept().fromId, "3");
  EXPECT_EQ(accept->sideShowAccept().toId, "4");
  // Nothing in this pipeline consumes the side show, so the test removes it; otherwise the next
  // pass would list it beside the bet.
  accept->Destroy();

  auto bet = protocol::ParamObject::Create();
  bet->PutBool("place_bet", true);
  bet->PutUtfString("id", "7");
  bet->PutLong("bet", 40);
  Notify(bet);
  EXPECT_EQ(seen.events, Events{"bet"});
  auto* placed = static_cast<TeenPattiEntity*>(contexts.teenPatti.GetEntities(M::PlayerBetCommand()).front());
  EXPECT_EQ(placed->playerBetCommand().id, "7");
  EXPECT_EQ(placed->playerBetCommand().bet, 40);
  // Removed for the same reason: the last check expects a pass without events.
  placed->Destroy();

  // Nothing we know, a state we do not know, a state that is not text: no effect, the notification gone.
  const bool shown = panel->ActiveSelf();
  auto unknown = protocol::ParamObject::Create();
  unknown->PutInt("something", 1);
  Notify(unknown);
  Notify(State("Paused"));
  auto wrong = protocol::ParamObject::Create();
  wrong->PutInt("game-state", 3);
  Notify(wrong);
  EXPECT_TRUE(seen.events.empty());
  EXPECT_EQ(panel->ActiveSelf(), shown);
  EXPECT_TRUE(contexts.teenPatti.GetEntities(M::Notification()).empty());
}

}  // namespace
