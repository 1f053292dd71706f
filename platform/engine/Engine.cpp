/*
 * Owns the SDL subsystems, the object tree and the frame loop. Step takes one frame through clock,
 * input, updates, late updates, tweens and drawing, and leaves freeing objects and changing scenes
 * to the end, so pointers used during the frame stay valid. objects_ owns the objects, while
 * roots_, components_ and startQueue_ hold plain pointers into that tree. A component's awoken_,
 * started_, live_ and destroyed_ flags decide which hooks it gets. Drawing and hit-testing walk
 * the tree with the same transforms but in opposite orders.
 */
#include "platform/engine/Engine.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <cxxabi.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <typeinfo>

#include "platform/engine/AudioSystem.h"
#include "platform/engine/Automation.h"
#include "platform/engine/Backend.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/FontLibrary.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Texture.h"
#include "platform/engine/Tweens.h"
#include "platform/engine/VerticalLayout.h"
#include "platform/engine/WebClient.h"
#include "platform/engine/Widget.h"

namespace engine {

namespace {
// "scenes::LoginController" rather than the mangled name, for log lines.
std::string TypeName(const Component& c) {
  const char* mangled = typeid(c).name();
  int status = 0;
  char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && plain ? plain : mangled;
  // The demangler allocates its result with malloc, so it is released with free; on failure plain
  // is null and free does nothing.
  std::free(plain);
  return name;
}
}  // namespace

Engine::Engine(EngineOptions options) : options_(std::move(options)) {
  // SDL reads these hints when it starts a driver, so they have to be set before SDL_Init.
  if (options_.headless) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    throw std::runtime_error(std::string("cannot start SDL video: ") + SDL_GetError());
  }
  if (TTF_WasInit() == 0 && TTF_Init() != 0)
    throw std::runtime_error(std::string("cannot start SDL_ttf: ") + TTF_GetError());
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  backend_ = options_.headless ? Backend::CreateHeadless() : Backend::CreateWindow(options_.title);
  renderer_ = std::make_unique<Renderer>(backend_->Renderer());
  fonts_ = std::make_unique<FontLibrary>();
  input_ = std::make_unique<Input>();
  tweens_ = std::make_unique<Tweens>();
  audio_ = std::make_unique<AudioSystem>(options_.audio);
  prefs_ = std::make_unique<Preferences>(options_.preferencesFile.empty() ? Preferences::DefaultFile()
                                                                          : options_.preferencesFile);
  web_ = std::make_unique<WebClient>();
  // The chip icon behind <sprite=0> until a scene gives its own sprite set.
  defaultSprites_.push_back(Sprite{Texture::Chip(renderer_->Get(), 64), {}});
  components_.reserve(1024);
  // Gives the first AdvanceClock a starting point to measure from.
  lastTicks_ = SDL_GetPerformanceCounter();
}

// Shutdown comes first because OnDestroy and other hooks may still use the subsystems.
// defaultSprites_ holds a texture made with the SDL renderer, so it is cleared before renderer_
// and backend_ go. The libraries are closed last.
Engine::~Engine() {
  Shutdown();
  web_.reset();
  audio_.reset();
  defaultSprites_.clear();
  fonts_.reset();
  renderer_.reset();
  backend_.reset();
  TTF_Quit();
  IMG_Quit();
  SDL_Quit();
}

// Both Run and the destructor call this; shutDown_ makes the second call do nothing. The quit
// hooks all run before the first object is marked, so they still see the whole tree.
void Engine::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  for (Component* c : components_) {
    if (!c->destroyed_ && c->awoken_) Call(*c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); });
  }
  for (Object* root : std::vector<Object*>(roots_))
    MarkDestroy(*root);
  FlushDestroyed();
  routines_.Clear();
  tweens_->Clear();
}

// ---- scenes ----

void Engine::RegisterScene(std::string name, SceneBuilder builder) {
  scenes_[std::move(name)] = std::move(builder);
}

bool Engine::HasScene(std::string_view name) const {
  return scenes_.find(name) != scenes_.end();
}

std::vector<std::string> Engine::SceneNames() const {
  std::vector<std::string> names;
  for (const auto& [name, builder] : scenes_)
    names.push_back(name);
  return names;
}

// Just records the name; Step does the switch at the end of the frame. With several requests in
// one frame the last valid one wins, and an unknown name leaves an earlier request in place.
void Engine::LoadScene(std::string_view name) {
  if (!HasScene(name)) {
    Log::Error("cannot load scene \"{}\": no such scene is registered", name);
    return;
  }
  pendingScene_ = std::string(name);
}

void Engine::FinishLoad() {
  std::string name = std::move(*pendingScene_);
  // Cleared before the builder runs, so a builder that itself calls LoadScene queues that scene
  // for the end of the next Step.
  pendingScene_.reset();
  for (Object* root : std::vector<Object*>(roots_)) {
    if (!root->survivesLoads_) MarkDestroy(*root);
  }
  // The old scene's OnDestroy hooks finish here, before the builder creates anything.
  FlushDestroyed();
  activeScene_ = name;
  Log::Info("scene \"{}\" loading", name);
  try {
    scenes_.at(name)(*this);
  } catch (const std::exception& e) {
    // After a failed build the engine keeps running with whatever the builder had made so far, and
    // activeScene_ already holds the new name.
    Log::Error("building scene \"{}\" failed: {}", name, e.what());
  }
}

// ---- objects and components ----

Object& Engine::CreateObject(std::string name, Object* parent) {
  // The vector holds pointers, so an Object stays at its address when the vector grows; the tree's
  // raw pointers and the returned reference rely on that.
  objects_.push_back(std::make_unique<Object>(*this, std::move(name)));
  Object& o = *objects_.back();
  if (parent) {
    o.parent_ = parent;
    parent->children_.push_back(&o);
  } else {
    roots_.push_back(&o);
  }
  return o;
}

void Engine::Destroy(Object& object) {
  MarkDestroy(object);
}

namespace {
// Copies the objects without their components and records each original with its copy, parents
// before children. Instantiate needs the complete list before it can redirect references.
void CopyTree(Engine& e, const Object& from, Object& to,
              std::vector<std::pair<const Object*, Object*>>& pairs) {
  pairs.emplace_back(&from, &to);
  to.transform = from.transform;
  to.clipChildren = from.clipChildren;
  to.SetHiddenFromTree(from.HiddenFromTree());
  for (const Object* child : from.Children()) {
    if (child->PendingDestroy()) continue;
    Object& copy = e.CreateObject(child->Name(), &to);
    copy.SetActive(child->ActiveSelf());
    CopyTree(e, *child, copy, pairs);
  }
}
}  // namespace

// Works in three passes: the object tree, then the components, then their references. A reference
// may point at any object in the tree, so remapping has to wait until the pair list is complete.
Object& Engine::Instantiate(const Object& source, Object* parent) {
  // The copy is built inactive so that no component wakes before its references are remapped.
  Object& root = CreateObject(source.Name(), parent);
  root.SetActive(false);
  std::vector<std::pair<const Object*, Object*>> pairs;
  CopyTree(*this, source, root, pairs);
  auto map = [&pairs](Object* o) -> Object* {
    for (const auto& [from, to] : pairs) {
      if (from == o) return to;
    }
    // An object outside the copied tree has no pair, so the copy goes on sharing it with the
    // original.
    return o;
  };
  std::vector<Component*> copies;
  for (const auto& [from, to] : pairs) {
    for (const auto& c : from->Components()) {
      if (c->destroyed_) continue;
      std::unique_ptr<Component> copy = c->Clone();
      if (!copy) {
        const Component& original = *c;
        Log::Warning("{} on \"{}\" cannot be copied; the copy goes without it", TypeName(original),
                     from->Path());
        continue;
      }
      // Noted before Attach takes over ownership and leaves `copy` empty.
      copies.push_back(copy.get());
      to->Attach(std::move(copy));
    }
  }
  for (Component* c : copies)
    c->RemapReferences(map);
  root.SetActive(source.ActiveSelf());
  return root;
}

// Marks the whole subtree but frees nothing; FlushDestroyed does that later. Until then drawing,
// hit-testing and FindObject skip the marked objects.
void Engine::MarkDestroy(Object& o) {
  if (o.pendingDestroy_) return;
  o.pendingDestroy_ = true;
  destroyPending_ = true;
  for (Object* child : o.children_)
    MarkDestroy(*child);
}

void Engine::KeepAcrossLoads(Object& object) {
  // FinishLoad checks survivesLoads_ on roots alone, so a child has to leave its parent to be
  // spared. Its own children stay with it.
  if (object.parent_) object.SetParent(nullptr);
  object.survivesLoads_ = true;
}

// Keeps an exception from a hook out of the loop. Awaken, SetLive and UpdateStep set their flag
// before they call, so a hook that throws is not tried again as if it had not run.
template <class F>
void Engine::Call(Component& c, const char* hook, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    Log::Error("{} of {} on \"{}\" failed: {}", hook, TypeName(c), c.GetObject().Path(), e.what());
  } catch (...) {
    Log::Error("{} of {} on \"{}\" failed with an unknown error", hook, TypeName(c), c.GetObject().Path());
  }
}

void Engine::OnAttached(Component& c) {
  // The order of this list is the order of the Update, FixedUpdate and LateUpdate calls.
  components_.push_back(&c);
  if (c.GetObject().ActiveInHierarchy()) {
    Awaken(c);
    if (c.enabled_) SetLive(c, true);
  }
}

void Engine::Awaken(Component& c) {
  if (c.awoken_) return;
  c.awoken_ = true;
  Call(c, "Awake", [&] { c.Awake(); });
  // Queued after Awake has returned, so a component that Awake attaches to an active object is
  // queued, and started, ahead of this one.
  startQueue_.push_back(&c);
}

void Engine::SetLive(Component& c, bool live) {
  if (c.live_ == live || c.destroyed_) return;
  // Changed before the hook runs, so IsActiveAndEnabled already gives the new state inside
  // OnEnable and OnDisable.
  c.live_ = live;
  if (live) {
    Call(c, "OnEnable", [&] { c.OnEnable(); });
  } else {
    Call(c, "OnDisable", [&] { c.OnDisable(); });
  }
}

void Engine::Activate(Object& o) {
  if (!o.ActiveInHierarchy()) return;
  // Goes by index because Awake or OnEnable may attach another component here and make the vector
  // reallocate.
  for (std::size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    Awaken(c);
    if (c.enabled_) SetLive(c, true);
  }
  for (Object* child : o.children_)
    Activate(*child);
}

void Engine::Deactivate(Object& o) {
  for (auto& c : o.components_) {
    // live_ shows what really was running, so branches that were already off get no second
    // OnDisable.
    if (c->live_) {
      routines_.StopOwnerRoutines(c.get());
      SetLive(*c, false);
    }
  }
  for (Object* child : o.children_)
    Deactivate(*child);
}

void Engine::FlushDestroyed() {
  while (destroyPending_) {
    destroyPending_ = false;
    // Hooks first, for every doomed object, so OnDestroy can still look at its neighbours.
    std::vector<Object*> doomed;
    for (auto& o : objects_) {
      if (o->pendingDestroy_) doomed.push_back(o.get());
    }
    for (Object* o : doomed) {
      // Input and tweens let go of the object before its hooks run and well before its memory is
      // freed.
      input_->Forget(*o);
      tweens_->KillTarget(o);
      for (auto& c : o->components_) {
        if (c->destroyed_) continue;
        routines_.StopOwner(c.get());
        SetLive(*c, false);
        // A component that never woke gets no OnDestroy, as it had no Awake to undo.
        if (c->awoken_) Call(*c, "OnDestroy", [&] { c->OnDestroy(); });
        c->destroyed_ = true;
      }
    }
    // The lists of plain pointers drop the doomed entries first; objects_, which owns the memory,
    // comes last.
    std::erase_if(components_, [](Component* c) { return c->destroyed_; });
    std::erase_if(startQueue_, [](Component* c) { return c->destroyed_; });
    std::erase_if(roots_, [](Object* o) { return o->pendingDestroy_; });
    for (Object* o : doomed) {
      // A doomed parent goes together with its child list, so unlinking matters just for a parent
      // that stays.
      if (o->parent_ && !o->parent_->pendingDestroy_) o->parent_->RemoveChild(o);
    }
    std::erase_if(objects_, [](const std::unique_ptr<Object>& o) { return o->pendingDestroy_; });
  }
}

// The part before the first slash names a root and the rest is looked up below it: "Panel/Title"
// finds "Title" under "Panel". Without a slash the root itself is the result. If several roots
// share the name, the search moves on to the next when one has no match.
Object* Engine::FindObject(std::string_view path) const {
  std::size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  for (Object* root : roots_) {
    if (root->pendingDestroy_ || root->hidden_ || root->name_ != head) continue;
    if (slash == std::string_view::npos) return root;
    if (Object* found = root->Find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

// ---- the loop ----

int Engine::Run() {
  while (!quitRequested_)
    Step();
  Shutdown();
  return exitCode_;
}

// The first call decides the exit code. The frame in progress still runs to its end, because Run
// tests the flag between steps.
void Engine::Quit(int exitCode) {
  if (quitRequested_) return;
  exitCode_ = exitCode;
  quitRequested_ = true;
  Log::Info("quitting with exit code {}", exitCode);
}

void Engine::SetPaused(bool paused) {
  for (Component* c : components_) {
    if (c->live_) Call(*c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
  }
}

void Engine::SetFocused(bool focused) {
  for (Component* c : components_) {
    if (c->live_) Call(*c, "OnApplicationFocus", [&] { c->OnApplicationFocus(focused); });
  }
}

void Engine::AdvanceClock() {
  std::uint64_t now = SDL_GetPerformanceCounter();
  float real = static_cast<float>(static_cast<double>(now - lastTicks_) / SDL_GetPerformanceFrequency());
  lastTicks_ = now;
  // A fixed delta makes game time independent of the real clock. Otherwise a frame counts for at
  // most 0.1 s, so a stall of 3 s moves the game by 0.1 s.
  float dt = options_.fixedDelta > 0 ? options_.fixedDelta : std::min(real, 0.1f);
  // The first real interval would include the time spent between construction and the first frame,
  // so it counts as zero.
  if (time_.frameCount == 0 && options_.fixedDelta <= 0) dt = 0;
  time_.unscaledDeltaTime = dt;
  time_.unscaledTime += dt;
  // Game time follows timeScale and the unscaled pair does not: at scale 0.5 a frame of 0.02 s
  // adds 0.01 s of game time.
  time_.deltaTime = dt * time_.timeScale;
  time_.time += time_.deltaTime;
  ++time_.frameCount;
}

void Engine::PollEvents() {
  input_->BeginFrame();
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_QUIT:
        Quit(0);
        break;
      case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED) SetPaused(true);
        if (ev.window.event == SDL_WINDOWEVENT_RESTORED) SetPaused(false);
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) SetFocused(false);
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) SetFocused(true);
        break;
      case SDL_MOUSEBUTTONDOWN:
        // SDL can also report a touch as mouse events with this id. The finger cases below handle
        // touches, so without the test one tap would press twice.
        if (ev.button.button == SDL_BUTTON_LEFT && ev.button.which != SDL_TOUCH_MOUSEID)
          input_->InjectPress(backend_->ToCanvas(ev.button.x, ev.button.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (ev.button.button == SDL_BUTTON_LEFT && ev.button.which != SDL_TOUCH_MOUSEID)
          input_->InjectRelease(backend_->ToCanvas(ev.button.x, ev.button.y));
        break;
      case SDL_MOUSEMOTION:
        if (ev.motion.which != SDL_TOUCH_MOUSEID)
          input_->InjectMove(backend_->ToCanvas(ev.motion.x, ev.motion.y));
        break;
      case SDL_MOUSEWHEEL: {
        int mx = 0, my = 0;
        // The pointer position is asked for separately, since the code takes just the scroll
        // amount from the wheel event.
        SDL_GetMouseState(&mx, &my);
        input_->InjectWheel(backend_->ToCanvas(mx, my), static_cast<float>(ev.wheel.y));
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        // One finger drives the pointer; others are ignored until it lifts. Coordinates are normalised
        // to the window.
        Vec2 p = backend_->NormalizedToCanvas(ev.tfinger.x, ev.tfinger.y);
        if (ev.type == SDL_FINGERDOWN && !fingerDown_) {
          fingerDown_ = true;
          finger_ = ev.tfinger.fingerId;
          input_->InjectPress(p);
        } else if (fingerDown_ && ev.tfinger.fingerId == finger_) {
          // Matching on finger_ means that lifting a second finger does not release the pointer
          // held by the first.
          if (ev.type == SDL_FINGERUP) {
            fingerDown_ = false;
            input_->InjectRelease(p);
          } else if (ev.type == SDL_FINGERMOTION) {
            input_->InjectMove(p);
          }
        }
        break;
      }
      case SDL_TEXTINPUT:
        input_->InjectText(ev.text.text);
        break;
      case SDL_KEYDOWN:
        // F11 belongs to the window, whatever has the focus.
        if (ev.key.keysym.sym == SDLK_F11) {
          // Key repeats are dropped here, or holding F11 would keep switching the window back and
          // forth. Other keys do pass their repeats on.
          if (!ev.key.repeat) backend_->ToggleFullscreen();
        } else {
          input_->InjectKey(ev.key.keysym.sym);
        }
        break;
      default:
        break;
    }
  }
  // Runs once the queue is empty and before UpdateStep, which reads the back key from input_.
  input_->Route(*this);
}

// Web results and routines come before the hooks, so Start and Update see their effects in the
// same frame. Fixed steps precede the Starts, so a component gets its first FixedUpdate in a later
// frame than its Start.
void Engine::UpdateStep() {
  web_->DeliverCompleted(renderer_->Get());
  routines_.Tick(time_);
  FixedSteps();
  // Start runs for everything awoken so far, including components made by other Starts.
  for (std::size_t i = 0; i < startQueue_.size(); ++i) {
    Component* c = startQueue_[i];
    if (c->destroyed_ || c->started_) continue;
    if (!c->live_) continue;  // starts when it is first enabled
    c->started_ = true;
    Call(*c, "Start", [&] { c->Start(); });
  }
  // Components that are not live stay queued, and their Start runs in the first update step that
  // finds them live.
  std::erase_if(startQueue_, [](Component* c) { return c->started_ || c->destroyed_; });
  bool back = input_->BackPressed();
  // The count is taken once, so components attached by an Update wait for the next frame. The
  // index stays valid when the vector grows, and entries are removed only in FlushDestroyed,
  // outside this loop.
  std::size_t count = components_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = components_[i];
    if (!c->live_ || !c->started_) continue;
    Call(*c, "Update", [&] { c->Update(); });
    // live_ is tested again because Update may have just disabled the component.
    if (back && c->live_) Call(*c, "OnBackKey", [&] { c->OnBackKey(); });
  }
}

// Turns uneven frame times into even steps and carries the rest over: with 0.05 s gathered and a
// step of 0.02 s, two steps run and 0.01 s waits for the next frame.
void Engine::FixedSteps() {
  fixedAccumulator_ += time_.deltaTime;
  int steps = 0;
  // At most five steps a frame, so a long stall does not turn into a burst of catch-up work.
  while (fixedAccumulator_ >= kFixedStep && steps < 5) {
    fixedAccumulator_ -= kFixedStep;
    ++steps;
    std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
      Component* c = components_[i];
      if (!c->live_ || !c->started_) continue;
      Call(*c, "FixedUpdate", [&] { c->FixedUpdate(); });
    }
  }
  // Reaching the limit drops the backlog: of 0.3 s, five steps use 0.1 s and the remaining 0.2 s
  // is forgotten.
  if (steps == 5) fixedAccumulator_ = 0;
}

void Engine::RebuildLayouts() {
  for (VerticalLayout* layout : FindAllOfType<VerticalLayout>()) {
    if (layout->IsActiveAndEnabled()) layout->Rebuild();
  }
}

void Engine::LateUpdateStep() {
  std::size_t count = components_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = components_[i];
    // Components attached during this frame's Updates have not started yet, so they are passed
    // over here.
    if (!c->live_ || !c->started_) continue;
    Call(*c, "LateUpdate", [&] { c->LateUpdate(); });
  }
}

void Engine::Step() {
  std::uint64_t frameStart = SDL_GetPerformanceCounter();
  AdvanceClock();
  PollEvents();
  UpdateStep();
  LateUpdateStep();
  // Tweens run after the late updates, so the values they set are the ones drawn this frame.
  tweens_->Tick(time_.deltaTime);
  RenderFrame();
  if (automation_) {
    try {
      // Called between drawing and Present, so a script acts on the frame that was just drawn. If
      // it throws, the run ends with exit code 1 unless a quit was already requested.
      automation_->AfterFrame(*this);
    } catch (const std::exception& e) {
      Log::Error("automation step failed: {}", e.what());
      Quit(1);
    }
  }
  backend_->Present();
  // Destroyed objects go before a waiting scene is built, and both happen after the frame is
  // finished with the tree.
  FlushDestroyed();
  if (pendingScene_) FinishLoad();
  if (options_.maxFps > 0 && options_.fixedDelta <= 0) {
    double spent =
        static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / SDL_GetPerformanceFrequency();
    double budget = 1.0 / options_.maxFps;
    // Sleeps off the rest of the frame's budget, cut to whole milliseconds: at 60 fps with 10 ms
    // spent, about 6.7 ms remain and the delay is 6. A run with a fixed delta is not held back.
    if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000));
  }
}

// Leaves out drawing, automation, FlushDestroyed and FinishLoad, so destroyed objects and a
// requested scene wait for the next full Step.
void Engine::StepWithoutRender() {
  AdvanceClock();
  PollEvents();
  UpdateStep();
  LateUpdateStep();
  tweens_->Tick(time_.deltaTime);
}

bool Engine::SaveScreenshot(const std::string& path, std::string* error) {
  return backend_->SavePng(path, error);
}

void Engine::SetAutomation(std::unique_ptr<Automation> automation) {
  automation_ = std::move(automation);
}

// ---- rendering and hit-testing ----

void Engine::RenderFrame() {
  renderer_->SetGlyphScale(backend_->OutputScale());
  renderer_->Clear(Color{16, 64, 40, 255});
  Rect canvas{0, 0, kCanvasWidth, kCanvasHeight};
  Affine identity;
  for (std::size_t i = 0; i < roots_.size(); ++i)
    DrawObject(*roots_[i], canvas, identity, 1);
}

// Draws an object's widgets, then its children in list order, so children cover their parent and
// later siblings cover earlier ones. Each level passes its own rectangle and map down for the
// children's layout.
void Engine::DrawObject(Object& o, const Rect& parentLocal, const Affine& parentMap, float alpha) {
  if (!o.active_ || o.pendingDestroy_) return;
  Rect local = o.transform.LocalRect(parentLocal);
  Affine map = parentMap.Child(local, o.transform.pivot, o.transform.scale);
  // Opacity multiplies on the way down: a group at 0.5 inside another at 0.5 draws at 0.25. alpha
  // is a by-value parameter, so siblings are not affected.
  if (o.group_ && o.group_->Enabled()) alpha *= o.group_->alpha;
  // An almost invisible object ends the walk here, which skips its whole subtree.
  if (alpha <= 0.001f) return;
  DrawContext ctx{*renderer_, map.Apply(local), map, alpha};
  for (Widget* w : o.widgets_) {
    if (!w->live_) continue;
    try {
      w->Draw(ctx);
    } catch (const std::exception& e) {
      // Switched off so that a broken widget logs once instead of every frame.
      Log::Error("drawing {} on \"{}\" failed, widget switched off: {}", w->Kind(), o.Path(), e.what());
      w->SetEnabled(false);
    }
  }
  if (o.children_.empty()) return;
  if (o.clipChildren) renderer_->PushClip(ctx.rect);
  for (std::size_t i = 0; i < o.children_.size(); ++i)
    DrawObject(*o.children_[i], local, map, alpha);
  if (o.clipChildren) renderer_->PopClip();
}

// Walks the roots from last to first, the reverse of drawing, so the topmost object gets the tap.
// When nothing is hit, *blocker keeps the value the caller gave it.
Widget* Engine::HitTest(Vec2 p, Object** blocker) const {
  Rect canvas{0, 0, kCanvasWidth, kCanvasHeight};
  Affine identity;
  for (std::size_t i = roots_.size(); i-- > 0;) {
    if (Widget* w = HitObject(*roots_[i], p, canvas, identity, blocker)) return w;
  }
  return nullptr;
}

// Mirrors DrawObject backwards: children from last to first, then the object's own widgets, then
// its group.
Widget* Engine::HitObject(Object& o, Vec2 p, const Rect& parentLocal, const Affine& parentMap,
                          Object** blocker) const {
  if (!o.active_ || o.pendingDestroy_) return nullptr;
  CanvasGroup* group = o.group_ && o.group_->IsActiveAndEnabled() ? o.group_ : nullptr;
  if (group && !group->blocksInput) return nullptr;  // transparent to taps, children included
  Rect local = o.transform.LocalRect(parentLocal);
  Affine map = parentMap.Child(local, o.transform.pivot, o.transform.scale);
  Rect world = map.Apply(local);
  bool inside = world.Contains(p);
  // Without clipping a child may reach outside its parent and still be tapped, so just a clipping
  // object can rule out its children here. The plain inside test comes after them.
  if (o.clipChildren && !inside) return nullptr;
  for (std::size_t i = o.children_.size(); i-- > 0;) {
    if (Widget* w = HitObject(*o.children_[i], p, local, map, blocker)) return w;
  }
  if (!inside) return nullptr;
  for (Widget* w : o.widgets_) {
    if (w->live_ && w->CatchesPointer()) {
      if (blocker) *blocker = &o;
      return w;
    }
  }
  // Reached when no child or widget took the point; the group then catches it, so it does not fall
  // through to what lies beneath.
  if (group) {
    if (blocker) *blocker = &o;
    return group;
  }
  return nullptr;
}

}  // namespace engine
