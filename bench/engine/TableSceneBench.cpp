// The table scene at its busiest, each figure beside its baseline in the same run:
//   BM_TableSceneFrame        one frame (pipeline pass, update, tweens, render) with five seated players,
//                             fifteen cards in flight and a turn ring running (goal: at most 4 ms)
//   BM_Baseline_RawFillsTable raw SDL fills of as many rectangles as the table frame draws, with a clear
//   BM_TableSceneAllocations  heap allocations per frame once warmed up (goal 0), as a counter
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "client/core/AppEngine.h"
#include "client/ecs/Contexts.h"
#include "client/ecs/TeenPattiContext.h"
#include "client/scenes/Scenes.h"
#include "client/services/screens/Loading.h"
#include "client/table_ui/PlayerViewHolder.h"
#include "client/table_ui/TeenPattiConfigs.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Image.h"
#include "platform/engine/Log.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Tweens.h"
#include "platform/netlib/UserVariable.h"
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
  engine::EngineOptions o;
  o.headless = true;
  o.audio = false;
  o.fixedDelta = 1.0f / 60;
  o.maxFps = 0;
  o.preferencesFile = std::filesystem::temp_directory_path() / "table-bench-prefs.json";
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
  for (PlayerViewHolder* seat : t.slots().value) {
    for (engine::Image* card : seat->cards) {
      card->GetObject().SetActive(true);
      card->SetSprite(configs.backCard);
      engine::Object& flying = e.Instantiate(*configs.Card, spawn->Parent());
      flying.SetActive(true);
      flying.SetWorldPosition(spawn->WorldPosition());
      e.GetTweens().Move(flying, card->GetObject().WorldPosition(), 1e6f).SetEase(engine::Ease::Linear);
    }
  }
  for (int i = 0; i < 5; ++i)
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
  Table table = BusyTable();
  for (auto _ : state)
    table.engine->Step();
  state.counters["draws/frame"] = static_cast<double>(table.drawsPerFrame);
  state.counters["goal_ms"] = 4;
  TearDown(table);
}
BENCHMARK(BM_TableSceneFrame)->Unit(benchmark::kMillisecond);

// Baseline: as many raw fills as the table frame draws, of card- and seat-sized rectangles, with a clear.
void BM_Baseline_RawFillsTable(benchmark::State& state) {
  std::uint64_t draws = 0;
  {
    Table table = BusyTable();
    draws = table.drawsPerFrame;
    TearDown(table);
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  std::vector<SDL_FRect> rects;
  for (std::uint64_t i = 0; i < draws; ++i)
    rects.push_back({static_cast<float>((i % 18) * 70), static_cast<float>((i / 18 % 8) * 90), 64, 90});
  for (auto _ : state) {
    SDL_SetRenderDrawColor(r, 6, 40, 27, 255);
    SDL_RenderClear(r);
    for (std::size_t i = 0; i < rects.size(); ++i) {
      SDL_SetRenderDrawColor(r, static_cast<Uint8>(i), 96, 64, 255);
      SDL_RenderFillRectF(r, &rects[i]);
    }
    SDL_RenderFlush(r);
  }
  state.counters["fills"] = static_cast<double>(draws);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(surface);
}
BENCHMARK(BM_Baseline_RawFillsTable)->Unit(benchmark::kMillisecond);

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

}  // namespace

BENCHMARK_MAIN();
