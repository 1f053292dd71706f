// The table scene at its busiest, each figure beside its baseline in the same run:
//   BM_TableSceneFrame        one frame (pipeline pass, update, tweens, render) with five seated players,
//                             fifteen cards, five bets and a win in flight, a turn ring running, the
//                             winner's sparks and the win banner's (goal: at most 4 ms)
//   BM_Baseline_RecordedTableDraws  the SDL calls of one table frame made again without the engine
//   BM_TableSceneAllocations  heap allocations per frame once warmed up (goal 0), as a counter
//   BM_TablePipelinePass      one pass of the table pipeline over a hand's traffic with a frame's share of
//                             the animations it starts (goal: at most 10 us), beside
//                             BM_Baseline_IdlePipelinePass, the same pass and animation step with nothing
//                             arriving; BM_TablePipelineAllocations counts its heap allocations (goal 0)
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/DrawReplay.h"
#include "bench/support/HeadlessBenchEngine.h"
#include "client/core/AppEngine.h"
#include "client/ecs/Contexts.h"
#include "client/ecs/TeenPattiContext.h"
#include "client/frame/GameController.h"
#include "client/scenes/Scenes.h"
#include "client/services/screens/Loading.h"
#include "client/table_ui/AmountFlight.h"
#include "client/table_ui/PlayerViewHolder.h"
#include "client/table_ui/TeenPattiConfigs.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Image.h"
#include "platform/engine/Label.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Tweens.h"
#include "platform/netlib/RoomVariable.h"
#include "platform/netlib/UserVariable.h"
#include "protocol/ParamObject.h"
#include "protocol/ParamValue.h"

namespace {

struct Table {
  std::unique_ptr<engine::Engine> engine;
  std::uint64_t drawsPerFrame = 0;
};

void Deliver(TeenPattiContext& t, const std::string& id, const char* name, protocol::ParamValue v) {
  t.CreateEntity()->AddPlayerVariable(id, netlib::UserVariable::Create(name, std::move(v)));
}

// The scene with five players in a hand, every card slot dealt, one turn running and fifteen cards flying.
Table BusyTable() {
  static bool logs = (engine::Log::InitConsoleOnly(), spdlog::set_level(spdlog::level::off), true);
  (void)logs;
  const engine::EngineOptions o = benchsupport::HeadlessBenchOptions("table-bench-prefs.json");
  Table table{std::make_unique<engine::Engine>(o)};
  engine::Engine& e = *table.engine;
  AppEngine::Set(&e);
  Contexts::SetSharedInstance(std::make_unique<Contexts>());
  // Only the table: without a connection the table would go back to "Login", which is not there to load.
  e.RegisterScene(scenes::kTeenPatti, scenes::BuildTeenPattiScene);
  e.LoadScene(scenes::kTeenPatti);
  for (int i = 0; i < 3; ++i)
    e.Step();
  if (engine::Object* panel = e.FindObject("Canvas/BootPanel")) panel->SetActive(false);
  if (Loading::Instance != nullptr) Loading::Instance->Hide();
  TeenPattiContext& t = Contexts::sharedInstance().teenPatti;
  const char* names[] = {"Asha", "Ravi", "Kabir", "Diya", "Meera"};
  for (int i = 0; i < 5; ++i) {
    const std::string id = std::to_string(100 + i);
    TeenPattiEntity* p = t.CreateEntity();
    p->isPlayer(true).isPlayerSelf(i == 0).AddPlayerId(id).AddPlayerChips(0).AddPlayerCards("");
    Deliver(t, id, "slot", protocol::ParamValue::Int(i));
    Deliver(t, id, "displayName", protocol::ParamValue::UtfString(names[i]));
    Deliver(t, id, "chips", protocol::ParamValue::Double(125000 + i));
    Deliver(t, id, "isActive", protocol::ParamValue::Bool(true));
    Deliver(t, id, "lastAction", protocol::ParamValue::UtfString("Chaal"));
  }
  Deliver(t, "102", "turn", protocol::ParamValue::Bool(true));
  e.Step();
  const TeenPattiConfigs& configs = *t.teenPattiConfigs().value;
  engine::Object* spawn = t.cardSpawnPosition().value;
  for (ISeatView* slot : t.slots().value) {
    for (engine::Image* card : PlayerViewHolder::Of(slot)->cards) {
      card->GetObject().SetActive(true);
      card->SetSprite(configs.backCard);
      engine::Object& flying = e.Instantiate(*configs.Card, spawn->Parent());
      flying.SetActive(true);
      flying.SetWorldPosition(spawn->WorldPosition());
      e.GetTweens().Move(flying, card->GetObject().WorldPosition(), 1e6f).SetEase(engine::Ease::Linear);
    }
  }
  // Five bets flying to the pot, the win flying back, the winner's sparks and the local win's banner.
  engine::Object& pot = t.potAmount().value->GetObject();
  TeenPattiConfigs& flights = *t.teenPattiConfigs().value;
  for (ISeatView* slot : t.slots().value)
    FlyAmount(flights, pot, PlayerViewHolder::Of(slot)->playerChips->GetObject(), pot, 20, 1e6f);
  PlayerViewHolder& winner = *PlayerViewHolder::Of(t.slots().value[0]);
  FlyAmount(flights, winner.playerChips->GetObject(), pot, winner.playerChips->GetObject(), 300, 1e6f);
  winner.winningParticles->SetActive(true);
  winner.crownImage->SetActive(true);
  t.teenPattiRefs().value.winParticlePanel->SetActive(true);
  for (int i = 0; i < 90; ++i)
    e.Step();
  e.GetRenderer().ResetCounters();
  e.Step();
  table.drawsPerFrame = e.GetRenderer().DrawCalls();
  return table;
}

void TearDown(Table& table) {
  table.engine.reset();
  AppEngine::Set(nullptr);
  Contexts::SetSharedInstance(nullptr);
}

void BM_TableSceneFrame(benchmark::State& state) {
  // The first table of a run also draws the deck and the table's pictures: its load time, once.
  const auto started = std::chrono::steady_clock::now();
  Table table = BusyTable();
  state.counters["first_load_ms"] =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  for (auto _ : state)
    table.engine->Step();
  state.counters["draws/frame"] = static_cast<double>(table.drawsPerFrame);
  state.counters["goal_ms"] = 4;
  TearDown(table);
}
BENCHMARK(BM_TableSceneFrame)->Unit(benchmark::kMillisecond);

// Baseline: the SDL calls of one frame of the busy table (fills, blended card, chip and label textures,
// clips), recorded once and made again on the same renderer with the same textures; no update, no tweens,
// no walk of the scene.
void BM_Baseline_RecordedTableDraws(benchmark::State& state) {
  Table table = BusyTable();
  std::vector<engine::DrawRecord> draws;
  table.engine->GetRenderer().Record(&draws);
  table.engine->RenderFrame();
  table.engine->GetRenderer().Record(nullptr);
  SDL_Renderer* r = table.engine->GetRenderer().Get();
  for (auto _ : state)
    bench::ReplayDraws(r, draws);
  std::size_t textures = 0;
  for (const auto& d : draws)
    textures += d.kind == engine::DrawRecord::Kind::kTexture ? 1 : 0;
  state.counters["calls"] = static_cast<double>(draws.size());
  state.counters["textured"] = static_cast<double>(textures);
  TearDown(table);
}
BENCHMARK(BM_Baseline_RecordedTableDraws)->Unit(benchmark::kMillisecond);

void BM_TableSceneAllocations(benchmark::State& state) {
  Table table = BusyTable();
  for (int i = 0; i < 30; ++i)
    table.engine->Step();
  const std::size_t before = bench::AllocationCount();
  std::size_t frames = 0;
  for (auto _ : state) {
    table.engine->Step();
    ++frames;
  }
  state.counters["allocs/frame"] =
      static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames ? frames : 1);
  state.counters["goal"] = 0;
  TearDown(table);
}
BENCHMARK(BM_TableSceneAllocations)->Unit(benchmark::kMillisecond);

// The traffic of one hand at a five-player table, pass by pass, as the table handler delivers it: the
// countdown, the boot, the deal, fifteen turns with their bets, the result and the new hand's reset.
struct Arrival {
  std::string userId;  // empty: a room variable or a notification
  UserVariablePtr user;
  RoomVariablePtr room;
  ParamObjectPtr notification;
};
using Pass = std::vector<Arrival>;

ParamObjectPtr State(const char* state, int time = 0) {
  auto p = protocol::ParamObject::Create();
  p->PutUtfString("game-state", state);
  p->PutInt("time", time);
  return p;
}

std::vector<Pass> OneHand() {
  std::vector<Pass> hand;
  const auto user = [](int i, const char* name, protocol::ParamValue v) {
    return Arrival{std::to_string(100 + i), netlib::UserVariable::Create(name, std::move(v)), nullptr,
                   nullptr};
  };
  const auto room = [](const char* name, protocol::ParamValue v) {
    return Arrival{"", nullptr, netlib::RoomVariable::Create(name, std::move(v)), nullptr};
  };
  const auto note = [](ParamObjectPtr p) { return Arrival{"", nullptr, nullptr, std::move(p)}; };
  for (int t = 5; t >= 0; --t)
    hand.push_back({note(State("CountDown", t)),
                    room("gameState", protocol::ParamValue::UtfString("CountDown")),
                    room("time", protocol::ParamValue::Int(t))});
  Pass boot = {note(State("CollectBootAmount"))};
  for (int i = 0; i < 5; ++i)
    boot.push_back(user(i, "chips", protocol::ParamValue::Double(124990 + i)));
  hand.push_back(boot);
  hand.push_back({note(State("DistributeCards")),
                  user(0, "cards", protocol::ParamValue::UtfString("SPADES ACE,HEARTS CARD_10,CLUBS KING"))});
  hand.push_back({note(State("Running"))});
  for (int turn = 0; turn < 15; ++turn) {
    const int i = turn % 5;
    auto bet = protocol::ParamObject::Create();
    bet->PutUtfString("place_bet", "");
    bet->PutUtfString("id", std::to_string(100 + i));
    bet->PutLong("bet", 20);
    hand.push_back({user(i, "turn", protocol::ParamValue::Bool(true))});
    hand.push_back({note(bet), user(i, "chips", protocol::ParamValue::Double(124970 - turn)),
                    user(i, "lastAction", protocol::ParamValue::UtfString("Chaal")),
                    user(i, "turn", protocol::ParamValue::Bool(false)),
                    room("amount", protocol::ParamValue::Double(50 + 20 * turn)),
                    room("lastBet", protocol::ParamValue::Double(20))});
  }
  auto result = State("Result");
  result->PutBool("game_over", false);
  hand.push_back({note(result), user(2, "winner", protocol::ParamValue::Bool(true)),
                  user(2, "chips", protocol::ParamValue::Double(125300))});
  hand.push_back({note(State("Start")), user(2, "winner", protocol::ParamValue::Bool(false))});
  return hand;
}

TeenPattiSystems& Pipeline(engine::Engine& e) {
  return *e.FindAllOfType<GameController>().front()->systems();
}

void Deliver(TeenPattiContext& t, const Pass& pass) {
  for (const Arrival& a : pass) {
    if (a.user) t.CreateEntity()->AddPlayerVariable(a.userId, a.user);
    if (a.room) t.CreateEntity()->AddRoomVariable(a.room);
    if (a.notification) t.CreateEntity()->AddNotification(a.notification);
  }
}

void BM_TablePipelinePass(benchmark::State& state) {
  Table table = BusyTable();
  TeenPattiSystems& pipeline = Pipeline(*table.engine);
  TeenPattiContext& t = Contexts::sharedInstance().teenPatti;
  const std::vector<Pass> hand = OneHand();
  engine::Tweens& tweens = table.engine->GetTweens();
  std::size_t next = 0;
  for (auto _ : state) {
    Deliver(t, hand[next]);
    pipeline.Execute();
    pipeline.Cleanup();
    tweens.Tick(1.0f / 60);
    next = (next + 1) % hand.size();
  }
  state.counters["passes/hand"] = static_cast<double>(hand.size());
  state.counters["goal_us"] = 10;
  TearDown(table);
}
BENCHMARK(BM_TablePipelinePass)->Unit(benchmark::kMicrosecond);

void BM_Baseline_IdlePipelinePass(benchmark::State& state) {
  Table table = BusyTable();
  TeenPattiSystems& pipeline = Pipeline(*table.engine);
  engine::Tweens& tweens = table.engine->GetTweens();
  for (auto _ : state) {
    pipeline.Execute();
    pipeline.Cleanup();
    tweens.Tick(1.0f / 60);
  }
  TearDown(table);
}
BENCHMARK(BM_Baseline_IdlePipelinePass)->Unit(benchmark::kMicrosecond);

// Heap allocations per pass over a hand's traffic, after four hands to warm up (the flying amounts' pool
// reaches its size).
void BM_TablePipelineAllocations(benchmark::State& state) {
  Table table = BusyTable();
  TeenPattiSystems& pipeline = Pipeline(*table.engine);
  TeenPattiContext& t = Contexts::sharedInstance().teenPatti;
  engine::Tweens& tweens = table.engine->GetTweens();
  const std::vector<Pass> hand = OneHand();
  const auto pass = [&](std::size_t i) {
    Deliver(t, hand[i % hand.size()]);
    pipeline.Execute();
    pipeline.Cleanup();
    tweens.Tick(1.0f / 60);
  };
  for (std::size_t i = 0; i < 4 * hand.size(); ++i)
    pass(i);
  std::size_t allocations = 0, passes = 0;
  for (auto _ : state) {
    // The arrivals themselves are made outside the count: the network layer makes them.
    state.PauseTiming();
    const std::size_t before = bench::AllocationCount();
    state.ResumeTiming();
    pipeline.Execute();
    pipeline.Cleanup();
    tweens.Tick(1.0f / 60);
    allocations += bench::AllocationCount() - before;
    state.PauseTiming();
    Deliver(t, hand[passes % hand.size()]);
    ++passes;
    state.ResumeTiming();
  }
  // Live entities at the end: a pass that leaves an entity behind shows here as growth with the run.
  state.counters["entities"] = static_cast<double>(t.count());
  state.counters["allocs/pass"] = static_cast<double>(allocations) / static_cast<double>(passes ? passes : 1);
  state.counters["goal"] = 0;
  TearDown(table);
}
BENCHMARK(BM_TablePipelineAllocations)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
