// Engine figures, each beside its baseline in the same run:
//   BM_UpdateStep500            the update step of 500 screen objects     vs BM_Baseline_VirtualCalls500
//   BM_RenderUnchangedScene     40 labels + 200 images, software renderer vs BM_Baseline_RecordedDraws
//   BM_FrameAllocations         heap allocations per frame of an unchanged scene (goal 0), as a counter
//   BM_RenderSceneWithChangingLabels  the same scene re-shaping its 40 labels every frame (what the cache
//   saves)
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/DrawReplay.h"
#include "bench/support/HeadlessBenchEngine.h"
#include "platform/engine/Button.h"
#include "platform/engine/Engine.h"
#include "platform/engine/HeadlessBackend.h"
#include "platform/engine/Image.h"
#include "platform/engine/Label.h"
#include "platform/engine/Log.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/TextBlock.h"

namespace {

// A screen component with the work of a typical view: reads the clock, keeps a small state.
class Ticker : public engine::Component {
 public:
  void Update() override {
    elapsed += GetEngine().Time().deltaTime;
    if (elapsed > 1) elapsed = 0;
  }
  float elapsed = 0;
};

std::unique_ptr<engine::Engine> MakeEngine() {
  static bool logs = (engine::Log::InitConsoleOnly(), spdlog::set_level(spdlog::level::warn), true);
  (void)logs;
  const engine::EngineOptions o = benchsupport::HeadlessBenchOptions("engine-bench-prefs.json");
  return std::make_unique<engine::Engine>(o);
}

engine::Object& Place(engine::Engine& e, const std::string& name, float x, float y, float w, float h,
                      engine::Object* parent) {
  engine::Object& o = e.CreateObject(name, parent);
  o.transform.anchorMin = o.transform.anchorMax = {0, 0};
  o.transform.pivot = {0, 0};
  o.transform.position = {x, y};
  o.transform.size = {w, h};
  return o;
}

// A table-like screen: 200 images (cards, chips, seats; a quarter rounded with alpha) and 40 labels
// (names, chips, amounts, some in Hindi and Gujarati, some with the chip sprite).
void BuildScene(engine::Engine& e) {
  engine::Object& canvas = e.CreateObject("Canvas");
  canvas.transform.Stretch();
  for (int i = 0; i < 200; ++i) {
    auto& img = Place(e, "Image" + std::to_string(i), static_cast<float>((i % 20) * 62 + 10),
                      static_cast<float>((i / 20) * 60 + 40), 56, 52, &canvas)
                    .AddComponent<engine::Image>();
    img.color = engine::Color::Rgb(0x206040 + static_cast<std::uint32_t>(i) * 37);
    if (i % 4 == 0) img.cornerRadius = 12;
  }
  const char* texts[] = {"<sprite=0> 1,25,000", "Player 3", "खिलाड़ी ₹ 500", "ખેલાડી ₹ 500", "Blind", "Chaal ♠",
                         "Pot: <b>12,500</b>",  "Seen"};
  for (int i = 0; i < 40; ++i) {
    auto& l = Place(e, "Label" + std::to_string(i), static_cast<float>((i % 8) * 158 + 10),
                    static_cast<float>((i / 8) * 130 + 20), 150, 32, &canvas)
                  .AddComponent<engine::Label>();
    l.Block().SetFontSize(20);
    l.SetText(texts[i % 8]);
  }
  Place(e, "btnChaal", 600, 660, 160, 48, &canvas).AddComponent<engine::Button>();
}

void BM_UpdateStep500(benchmark::State& state) {
  auto e = MakeEngine();
  engine::Object& root = e->CreateObject("Root");
  for (int i = 0; i < 500; ++i)
    e->CreateObject("Obj" + std::to_string(i), &root).AddComponent<Ticker>();
  e->Step();
  for (auto _ : state)
    e->StepWithoutRender();
  state.counters["objects"] = 500;
}
BENCHMARK(BM_UpdateStep500)->Unit(benchmark::kMicrosecond);

// Baseline: the same 500 virtual calls over a plain array, no engine around them.
struct PlainView {
  virtual ~PlainView() = default;
  virtual void Update(float dt) {
    elapsed += dt;
    if (elapsed > 1) elapsed = 0;
  }
  float elapsed = 0;
};

void BM_Baseline_VirtualCalls500(benchmark::State& state) {
  std::vector<std::unique_ptr<PlainView>> views;
  for (int i = 0; i < 500; ++i)
    views.push_back(std::make_unique<PlainView>());
  for (auto _ : state) {
    for (auto& v : views)
      v->Update(1.0f / 60);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Baseline_VirtualCalls500)->Unit(benchmark::kMicrosecond);

void BM_RenderUnchangedScene(benchmark::State& state) {
  auto e = MakeEngine();
  BuildScene(*e);
  for (int i = 0; i < 3; ++i)
    e->Step();
  std::uint64_t shapes = engine::TextBlock::ShapeCount();
  e->GetRenderer().ResetCounters();
  for (auto _ : state) {
    e->RenderFrame();
    SDL_RenderFlush(e->GetRenderer().Get());
  }
  state.counters["draws/frame"] = benchmark::Counter(static_cast<double>(e->GetRenderer().DrawCalls()),
                                                     benchmark::Counter::kAvgIterations);
  state.counters["shapes"] = static_cast<double>(engine::TextBlock::ShapeCount() - shapes);
}
BENCHMARK(BM_RenderUnchangedScene)->Unit(benchmark::kMillisecond);

// For comparison: the same scene when every label's text changes each frame (shaped and rendered again).
void BM_RenderSceneWithChangingLabels(benchmark::State& state) {
  auto e = MakeEngine();
  BuildScene(*e);
  for (int i = 0; i < 3; ++i)
    e->Step();
  std::vector<engine::Label*> labels = e->FindAllOfType<engine::Label>();
  int n = 0;
  for (auto _ : state) {
    ++n;
    for (engine::Label* l : labels)
      l->SetText(n % 2 ? "<sprite=0> 1,25,000" : "<sprite=0> 1,25,500");
    e->RenderFrame();
  }
}
BENCHMARK(BM_RenderSceneWithChangingLabels)->Unit(benchmark::kMillisecond);

// Baseline: the SDL calls of one frame of the same scene (the clear, the opaque fills, the rounded
// images' and the labels' blended textures, the chip sprites), recorded once and made again on the same
// renderer with the same textures: what the frame costs without the engine's walk of the scene.
void BM_Baseline_RecordedDraws(benchmark::State& state) {
  auto e = MakeEngine();
  BuildScene(*e);
  for (int i = 0; i < 3; ++i)
    e->Step();
  std::vector<engine::DrawRecord> draws;
  e->GetRenderer().Record(&draws);
  e->RenderFrame();
  e->GetRenderer().Record(nullptr);
  SDL_Renderer* r = e->GetRenderer().Get();
  for (auto _ : state)
    bench::ReplayDraws(r, draws);
  std::size_t textures = 0;
  for (const auto& d : draws)
    textures += d.kind == engine::DrawRecord::Kind::kTexture ? 1 : 0;
  state.counters["draws/frame"] = static_cast<double>(draws.size() - 1);
  state.counters["textured"] = static_cast<double>(textures);
}
BENCHMARK(BM_Baseline_RecordedDraws)->Unit(benchmark::kMillisecond);

void BM_FrameAllocations(benchmark::State& state) {
  auto e = MakeEngine();
  BuildScene(*e);
  for (int i = 0; i < 3; ++i)
    e->Step();
  std::size_t before = bench::AllocationCount();
  std::size_t frames = 0;
  for (auto _ : state) {
    e->Step();
    ++frames;
  }
  std::size_t allocations = bench::AllocationCount() - before;
  state.counters["allocs/frame"] =
      static_cast<double>(allocations) / static_cast<double>(frames ? frames : 1);
  state.counters["goal"] = 0;
}
BENCHMARK(BM_FrameAllocations)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
