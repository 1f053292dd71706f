// The lobby's figures, each beside its baseline in the same run:
//   BM_LobbyRender                 one frame of the lobby (carousel scrolling, ticker moving), software
//                                  renderer, goal at most 4 ms                  vs BM_Baseline_LobbyRawFills
//   BM_LobbyFrameAllocations       heap allocations per frame of that moving lobby (goal 0), as a counter
//   BM_LobbyPipelinePass           one pass of the lobby pipeline with the screens' listeners registered
//                                  and no server traffic                      vs BM_Baseline_EmptyPipeline
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/HeadlessBenchEngine.h"
#include "client/core/AppEngine.h"
#include "client/ecs/Contexts.h"
#include "client/frame/Pipelines.h"
#include "client/lobby/GameScrollView.h"
#include "client/lobby/LobbyScreens.h"
#include "client/lobby/LobbySettings.h"
#include "client/services/screens/ScreenKit.h"
#include "platform/ecs/Feature.h"
#include "platform/ecs/Systems.h"
#include "platform/engine/Carousel.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Label.h"
#include "platform/engine/Log.h"
#include "platform/engine/Renderer.h"

namespace {

struct Lobby {
  std::unique_ptr<engine::Engine> engine;
  engine::Carousel* carousel = nullptr;
  int frame = 0;

  // Scrolls the carousel back and forth and lets the ticker run: the lobby a player looks at.
  void Step() {
    if (++frame % 90 == 0) carousel->ScrollTo((frame / 90) % 2 == 0 ? 0 : 4);
    engine->Step();
  }
};

Lobby MakeLobby() {
  static bool logs = (engine::Log::InitConsoleOnly(), spdlog::set_level(spdlog::level::err), true);
  (void)logs;
  const engine::EngineOptions o = benchsupport::HeadlessBenchOptions("lobby-bench-prefs.json");
  Lobby lobby;
  lobby.engine = std::make_unique<engine::Engine>(o);
  AppEngine::Set(lobby.engine.get());
  Contexts::SetSharedInstance(std::make_unique<Contexts>());  // no listeners of an earlier lobby
  engine::Object& canvas = screenkit::Canvas(*lobby.engine);
  lobbyui::BuildLobby(*lobby.engine, canvas, LobbySettings{});
  lobby.engine->Step();
  std::vector<Contests> contests;
  const char* names[] = {"Weekly Championship", "Evening Cup", "Night Owl", "Sunday Special", "Diwali Cup"};
  for (int i = 0; i < 5; ++i) {
    Contests c;
    c.id = i + 1;
    c.name = names[i];
    c.status = i == 4 ? "UPCOMING" : "RUNNING";
    c.startTime = "2030-01-02 15:04:00";
    contests.push_back(c);
  }
  auto& view = *lobby.engine->FindObject("Canvas/GameScrollView")->GetComponent<GameScrollView>();
  view.UpdateData(contests);
  lobby.carousel = view.carousel;
  lobby.engine->FindObject("Canvas/NewsTicker/Text")
      ->GetComponent<engine::Label>()
      ->SetText(
          "Weekly Championship: 50,000 chips for the winner. Invite your friends and climb the ranking!");
  // Warm up: every text shaped, every card made, a full scroll both ways.
  for (int i = 0; i < 400; ++i)
    lobby.Step();
  return lobby;
}

void BM_LobbyRender(benchmark::State& state) {
  Lobby lobby = MakeLobby();
  lobby.engine->GetRenderer().ResetCounters();
  for (auto _ : state)
    lobby.Step();
  state.counters["draws/frame"] = benchmark::Counter(
      static_cast<double>(lobby.engine->GetRenderer().DrawCalls()), benchmark::Counter::kAvgIterations);
  state.counters["goal ms"] = 4;
}
// Two full scroll cycles, so every run measures the same frames.
BENCHMARK(BM_LobbyRender)->Unit(benchmark::kMillisecond)->Iterations(360);

// Baseline: as many raw SDL fills as the lobby draws, each the size of a button, with a clear.
void BM_Baseline_LobbyRawFills(benchmark::State& state) {
  int draws = 0;
  {
    Lobby lobby = MakeLobby();
    lobby.engine->GetRenderer().ResetCounters();
    lobby.Step();
    draws = static_cast<int>(lobby.engine->GetRenderer().DrawCalls());
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  std::vector<SDL_FRect> rects;
  for (int i = 0; i < draws; ++i)
    rects.push_back({static_cast<float>((i * 97) % 1100), static_cast<float>((i * 53) % 660), 180, 56});
  for (auto _ : state) {
    SDL_SetRenderDrawColor(r, 16, 64, 40, 255);
    SDL_RenderClear(r);
    for (std::size_t i = 0; i < rects.size(); ++i) {
      SDL_SetRenderDrawColor(r, static_cast<Uint8>(i), 96, 64, 255);
      SDL_RenderFillRectF(r, &rects[i]);
    }
    SDL_RenderFlush(r);
  }
  state.counters["fills"] = draws;
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(surface);
}
BENCHMARK(BM_Baseline_LobbyRawFills)->Unit(benchmark::kMillisecond);

void BM_LobbyFrameAllocations(benchmark::State& state) {
  Lobby lobby = MakeLobby();
  std::size_t before = bench::AllocationCount();
  std::size_t frames = 0;
  for (auto _ : state) {
    lobby.Step();
    ++frames;
  }
  state.counters["allocs/frame"] =
      static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames ? frames : 1);
  state.counters["goal"] = 0;
}
BENCHMARK(BM_LobbyFrameAllocations)->Unit(benchmark::kMillisecond)->Iterations(360);

void BM_LobbyPipelinePass(benchmark::State& state) {
  Lobby lobby = MakeLobby();  // the screens' listeners are registered on the network context
  DashboardSystems systems(Contexts::sharedInstance());
  systems.Initialize();
  for (auto _ : state) {
    systems.Execute();
    systems.Cleanup();
  }
  systems.DeactivateReactiveSystems();
  systems.TearDown();
}
BENCHMARK(BM_LobbyPipelinePass)->Unit(benchmark::kMicrosecond);

// Baseline: a pipeline of as many members doing nothing, so the figure above is the members' own work.
class Nothing final : public ecs::IExecuteSystem {
 public:
  void Execute() override { benchmark::ClobberMemory(); }
};
void BM_Baseline_EmptyPipeline(benchmark::State& state) {
  ecs::Feature systems("Empty");
  for (int i = 0; i < 10; ++i)
    systems.Add<Nothing>();
  systems.Initialize();
  for (auto _ : state) {
    systems.Execute();
    systems.Cleanup();
  }
}
BENCHMARK(BM_Baseline_EmptyPipeline)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
