#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/GameTime.h"
#include "platform/engine/Geometry.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routines.h"
#include "platform/engine/fwd.h"

namespace engine {

// Builds a scene: creates its screen objects and attaches their components.
using SceneBuilder = std::function<void(Engine&)>;

struct EngineOptions {
  bool headless = true;
  std::string title = "Teen Patti";
  bool audio = true;                      // try to open an audio device (optional: runs silent without)
  float fixedDelta = 0;                   // > 0: every frame advances the clock by this much
  int maxFps = 60;                        // 0: no frame cap
  std::filesystem::path preferencesFile;  // empty: preferences.json in the user's config folder
};

// The frame loop and the owner of every screen object. One per process, on the frame thread.
//
// One frame, in order:
//   1. poll input (window events, pointer, keys, text) and route taps to the top-most interactable object
//   2. update step: web request completions, routines and delayed calls, fixed steps, Start of new
//      components, then Update of every live component in creation order (and OnBackKey when Escape
//      was pressed); animation players advance in their Update
//   3. late update step: LateUpdate of every live component (layouts run here)
//   4. tweens advance
//   5. render: the tree is drawn parent before children, siblings in order
//   6. end of frame: destroyed objects go (OnDisable, OnDestroy), then a requested scene load: every
//      object not marked to survive loads is destroyed, the new scene's builder runs (Awake, OnEnable
//      as components are attached) and their Start runs in the next update step.
class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine();

  // Scenes.
  void RegisterScene(std::string name, SceneBuilder builder);
  bool HasScene(std::string_view name) const;
  std::vector<std::string> SceneNames() const;
  // Loads `name` at the end of this frame; an unknown name is logged and ignored.
  void LoadScene(std::string_view name);
  const std::string& ActiveSceneName() const { return activeScene_; }

  // Objects.
  Object& CreateObject(std::string name, Object* parent = nullptr);
  void Destroy(Object& object);
  // A copy of `source` and everything under it, placed under `parent` (nullptr: a root) as its last
  // child: names, transforms, active flags and every component that can be copied (see
  // Component::Clone; others are left out with a warning). References between objects inside the copied
  // tree point into the copy. Components wake once the whole copy exists.
  Object& Instantiate(const Object& source, Object* parent = nullptr);
  void KeepAcrossLoads(Object& object);  // moves it to the root if needed
  const std::vector<Object*>& Roots() const { return roots_; }
  // The object at a path of names from a root ("Canvas/BetPanel/btnChaal"); hidden roots are skipped.
  Object* FindObject(std::string_view path) const;
  template <class T>
  std::vector<T*> FindAllOfType() const {
    std::vector<T*> out;
    for (Component* c : components_) {
      if (c->destroyed_ || c->GetObject().PendingDestroy()) continue;
      if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    }
    return out;
  }

  // The loop.
  int Run();    // frames until Quit; returns the exit code
  void Step();  // one frame
  // Input, update, late update and tweens of a frame, without render or end-of-frame work (benchmarks).
  void StepWithoutRender();
  void Quit(int exitCode = 0);
  bool Quitting() const { return quitRequested_; }
  int ExitCode() const { return exitCode_; }
  // Window life, as the platform reports it; also callable by tests.
  void SetPaused(bool paused);
  void SetFocused(bool focused);

  const GameTime& Time() const { return time_; }
  void SetTimeScale(float scale) { time_.timeScale = scale < 0 ? 0 : scale; }

  // Runs every active vertical layout now (a forced layout pass), e.g. before measuring a laid-out label.
  void RebuildLayouts();

  // Writes the frame last rendered to a PNG.
  bool SaveScreenshot(const std::string& path, std::string* error = nullptr);
  // Renders the tree now without presenting; used by screenshots and benchmarks.
  void RenderFrame();

  Backend& GetBackend() const { return *backend_; }
  Renderer& GetRenderer() const { return *renderer_; }
  FontLibrary& Fonts() const { return *fonts_; }
  Input& GetInput() const { return *input_; }
  Routines& GetRoutines() { return routines_; }
  Tweens& GetTweens() const { return *tweens_; }
  AudioSystem& Audio() const { return *audio_; }
  Preferences& Prefs() const { return *prefs_; }
  WebClient& Web() const { return *web_; }
  // Runs `script` (the UI automation language) alongside the frames; see Automation.
  void SetAutomation(std::unique_ptr<Automation> automation);
  Automation* GetAutomation() const { return automation_.get(); }

  // Hit-testing on the canvas: the widget a tap at `p` would reach, or nullptr (caught by a blocker or
  // nothing there). `blocker` receives the object that caught the tap.
  Widget* HitTest(Vec2 p, Object** blocker = nullptr) const;

  // The sprite set behind the rich-text tag <sprite=N> when a label has none of its own.
  std::vector<Sprite>& DefaultSprites() { return defaultSprites_; }

 private:
  friend class Object;
  friend class Component;
  void OnAttached(Component& c);
  void Activate(Object& o);
  void Deactivate(Object& o);
  void Awaken(Component& c);
  void SetLive(Component& c, bool live);
  void MarkDestroy(Object& o);
  void FlushDestroyed();
  void FinishLoad();
  void DestroyNow(Object& o);
  void PollEvents();
  void UpdateStep();
  void LateUpdateStep();
  void FixedSteps();
  void AdvanceClock();
  void DrawObject(Object& o, const Rect& parentLocal, const Affine& parentMap, float alpha);
  Widget* HitObject(Object& o, Vec2 p, const Rect& parentLocal, const Affine& parentMap,
                    Object** blocker) const;
  template <class F>
  void Call(Component& c, const char* hook, F&& f);
  void Shutdown();

  EngineOptions options_;
  std::unique_ptr<Backend> backend_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<FontLibrary> fonts_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<Tweens> tweens_;
  std::unique_ptr<AudioSystem> audio_;
  std::unique_ptr<Preferences> prefs_;
  std::unique_ptr<WebClient> web_;
  std::unique_ptr<Automation> automation_;
  Routines routines_;

  std::map<std::string, SceneBuilder, std::less<>> scenes_;
  std::string activeScene_;
  std::optional<std::string> pendingScene_;

  std::vector<std::unique_ptr<Object>> objects_;
  std::vector<Object*> roots_;
  std::vector<Component*> components_;  // creation order
  std::vector<Component*> startQueue_;
  bool destroyPending_ = false;

  std::vector<Sprite> defaultSprites_;
  GameTime time_;
  std::uint64_t lastTicks_ = 0;
  bool fingerDown_ = false;
  std::int64_t finger_ = 0;
  static constexpr float kFixedStep = 0.02f;
  float fixedAccumulator_ = 0;
  bool quitRequested_ = false;
  bool shutDown_ = false;
  int exitCode_ = 0;
};

}  // namespace engine
