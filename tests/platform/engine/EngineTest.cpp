/*
 * Steps a headless engine frame by frame and checks when component hooks fire, how objects and
 * scenes come and go, and how game time and transforms are worked out. Components append to a
 * journal owned by the fixture, and the tests compare it with an exact sequence, so an extra hook
 * fails as surely as a missing one. Calls such as Destroy and LoadScene take effect during a later
 * frame, which is why checks are made both before and after Frames. Clearing the journal between
 * phases keeps set-up hooks out of the next comparison.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Object.h"
#include "tests/platform/engine/EngineFixture.h"

namespace enginetest {
namespace {

using engine::Component;
using engine::Engine;
using engine::Object;

// Records every hook into a shared journal as "name:Hook".
class Recorder : public Component {
 public:
  // Keeps a reference to the journal, not a copy, so the vector must outlive the component,
  // including its OnDisable and OnDestroy.
  Recorder(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
  void Awake() override { Note("Awake"); }
  void Start() override { Note("Start"); }
  // Notes the first call alone, so the expected journals don't depend on how many frames a test
  // runs; updates_ still counts them all. LateUpdate works the same way.
  void Update() override {
    if (updates_++ == 0) Note("Update");
  }
  void LateUpdate() override {
    if (lates_++ == 0) Note("LateUpdate");
  }
  void OnEnable() override { Note("OnEnable"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnBackKey() override { Note("OnBackKey"); }
  void OnApplicationQuit() override { Note("Quit"); }
  void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
  void OnApplicationFocus(bool focused) override { Note(focused ? "Focus" : "Blur"); }
  int updates_ = 0;
  int lates_ = 0;

 private:
  void Note(const char* hook) { log_.push_back(name_ + ":" + hook); }
  std::vector<std::string>& log_;
  std::string name_;
};

// Counts before it throws, so the tally includes calls that end in an exception.
class Thrower : public Component {
 public:
  void Update() override {
    ++calls;
    throw std::runtime_error("framework misuse");
  }
  int calls = 0;
};

class Counter : public Component {
 public:
  void Update() override { ++updates; }
  int updates = 0;
};

// The journal outlives the engine: components write to it until the fixture tears the engine down.
class EngineTest : public EngineFixture {
 protected:
  std::vector<std::string> log;
};

// Awake and OnEnable run inside AddComponent, while Start waits for the next frame and comes just
// before the first Update.
TEST_F(EngineTest, HooksRunInTheDocumentedOrder) {
  Object& o = eng->CreateObject("A");
  o.AddComponent<Recorder>(log, "a");
  EXPECT_EQ(log, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a:Awake", "a:OnEnable", "a:Start", "a:Update", "a:LateUpdate"}));
  log.clear();
  eng->Destroy(o);
  EXPECT_TRUE(log.empty()) << "destruction waits for the end of the frame";
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a:OnDisable", "a:OnDestroy"}));
  EXPECT_EQ(eng->FindObject("A"), nullptr);
}

// A component added under an inactive parent gets no hooks at all, not even Awake. Activating the
// parent delivers Awake and OnEnable within the SetActive call, and deactivating the child
// delivers OnDisable just as directly.
TEST_F(EngineTest, InactiveObjectsWakeWhenFirstActivated) {
  Object& parent = eng->CreateObject("P");
  parent.SetActive(false);
  Object& child = eng->CreateObject("C", &parent);
  auto& rec = child.AddComponent<Recorder>(log, "c");
  Frames(2);
  EXPECT_TRUE(log.empty());
  parent.SetActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"c:Awake", "c:OnEnable"}));
  Frames(1);
  EXPECT_EQ(rec.updates_, 1);
  child.SetActive(false);
  EXPECT_EQ(log.back(), "c:OnDisable");
  Frames(3);
  EXPECT_EQ(rec.updates_, 1) << "inactive objects are not updated";
}

// LoadScene is a request: the active name stays empty until a frame has run. The old scene's
// components are disabled and destroyed before the new scene's builder is called.
TEST_F(EngineTest, SceneLoadDestroysTheOldSceneBuildsTheNewAndStartsBeforeFirstUpdate) {
  eng->RegisterScene("Login", [&](Engine& e) {
    log.push_back("build Login");
    e.CreateObject("LoginController").AddComponent<Recorder>(log, "login");
  });
  eng->RegisterScene("Dashboard", [&](Engine& e) {
    log.push_back("build Dashboard");
    e.CreateObject("DashboardController").AddComponent<Recorder>(log, "dash");
  });
  eng->LoadScene("Login");
  EXPECT_EQ(eng->ActiveSceneName(), "");
  Frames(1);
  EXPECT_EQ(eng->ActiveSceneName(), "Login");
  // Lets the login component use up its Start and first Update and LateUpdate notes, so that after
  // the clear its teardown alone is left to record.
  Frames(1);
  log.clear();
  eng->LoadScene("Dashboard");
  Frames(2);
  EXPECT_EQ(log,
            (std::vector<std::string>{"login:OnDisable", "login:OnDestroy", "build Dashboard", "dash:Awake",
                                      "dash:OnEnable", "dash:Start", "dash:Update", "dash:LateUpdate"}));
  EXPECT_EQ(eng->FindObject("LoginController"), nullptr);
  EXPECT_NE(eng->FindObject("DashboardController"), nullptr);
}

TEST_F(EngineTest, ObjectsMarkedToSurviveLoadsCarryOver) {
  eng->RegisterScene("A", [](Engine& e) { e.CreateObject("SceneThing"); });
  eng->RegisterScene("B", [](Engine& e) { e.CreateObject("OtherThing"); });
  eng->LoadScene("A");
  Frames(1);
  Object& keeper = eng->CreateObject("MainThreadExecuter");
  keeper.SetHiddenFromTree(true);
  auto& counter = keeper.AddComponent<Counter>();
  Object& nested = eng->CreateObject("Nested", eng->FindObject("SceneThing"));
  // Nested is a child of SceneThing, which the next load destroys. Finding it afterwards by the
  // bare path "Nested" shows that it was moved to the root.
  eng->KeepAcrossLoads(nested);
  eng->KeepAcrossLoads(keeper);
  eng->LoadScene("B");
  Frames(1);
  EXPECT_EQ(eng->FindObject("SceneThing"), nullptr);
  EXPECT_NE(eng->FindObject("Nested"), nullptr) << "a child marked to survive is moved to the root first";
  EXPECT_EQ(eng->FindObject("MainThreadExecuter"), nullptr) << "hidden objects are not found by path";
  // The hidden keeper can't be looked up by path, so its survival is shown through its component.
  // The counter reference stays usable because the object is carried over.
  ASSERT_EQ(eng->FindAllOfType<Counter>().size(), 1u);
  int before = counter.updates;
  Frames(2);
  EXPECT_EQ(counter.updates, before + 2);
}

// Loads alternate between two scenes, so each one replaces the last. Anything that leaked would
// pile up over 20 loads and push the final counts above one scene's worth.
TEST_F(EngineTest, RepeatedLoadsLeaveNothingBehind) {
  class Busy : public Component {
   public:
    void Start() override {
      // The routine never finishes by itself and the delayed call is still pending when the counts
      // are taken, so the destruction of the row has to remove both.
      StartRoutine(Spin());
      Invoke(5, [] {});
    }
    engine::Routine Spin() {
      // Yields once per frame; without the co_await this loop would never give control back to the
      // engine.
      for (;;)
        co_await engine::NextFrame();
    }
  };
  auto build = [](Engine& e) {
    Object& canvas = e.CreateObject("Canvas");
    for (int i = 0; i < 20; ++i)
      e.CreateObject("Row" + std::to_string(i), &canvas).AddComponent<Busy>();
  };
  eng->RegisterScene("Dashboard", build);
  eng->RegisterScene("TeenPatti", build);
  eng->CreateObject("Keeper").AddComponent<Counter>();
  eng->KeepAcrossLoads(*eng->FindObject("Keeper"));
  for (int i = 0; i < 20; ++i) {
    eng->LoadScene(i % 2 ? "Dashboard" : "TeenPatti");
    Frames(2);
  }
  // The two roots are Keeper and the current Canvas; the 20 rows are children of Canvas. With two
  // entries per row, the routine count is 20 * 2 = 40.
  EXPECT_EQ(eng->Roots().size(), 2u);
  EXPECT_EQ(eng->FindAllOfType<Busy>().size(), 20u);
  EXPECT_EQ(eng->GetRoutines().Count(), 40u) << "one routine and one delayed call per live row";
}

TEST_F(EngineTest, UnknownSceneIsIgnored) {
  eng->LoadScene("Nowhere");
  Frames(1);
  EXPECT_EQ(eng->ActiveSceneName(), "");
}

// Three calls in three frames show that the exception neither escapes Step nor switches the
// component off, and that the other object misses no update.
TEST_F(EngineTest, AThrowingHookIsLoggedAndTheFrameGoesOn) {
  auto& bad = eng->CreateObject("Bad").AddComponent<Thrower>();
  auto& good = eng->CreateObject("Good").AddComponent<Counter>();
  Frames(3);
  EXPECT_EQ(bad.calls, 3);
  EXPECT_EQ(good.updates, 3);
}

TEST_F(EngineTest, FindAllOfTypeSkipsDestroyedObjects) {
  Object& a = eng->CreateObject("A");
  a.AddComponent<Counter>();
  eng->CreateObject("B").AddComponent<Counter>();
  eng->CreateObject("C").AddComponent<Thrower>();
  EXPECT_EQ(eng->FindAllOfType<Counter>().size(), 2u);
  // No frame runs between this and the next check, so the search must leave out an object already
  // marked for destruction though its removal is still to come.
  eng->Destroy(a);
  EXPECT_EQ(eng->FindAllOfType<Counter>().size(), 1u);
}

TEST_F(EngineTest, DestroyingAParentTakesItsChildren) {
  Object& p = eng->CreateObject("P");
  eng->CreateObject("C", &p).AddComponent<Recorder>(log, "c");
  Frames(1);
  eng->Destroy(p);
  Frames(1);
  EXPECT_EQ(log.back(), "c:OnDestroy");
  EXPECT_TRUE(eng->Roots().empty());
}

// An object created in the middle of an update is awake at once, but its Start and Update are held
// back until the next frame. The Spawner itself writes nothing to the journal, so indices 2 and 3
// are the first entries of that frame.
TEST_F(EngineTest, ComponentsAddedDuringUpdateStartNextFrame) {
  class Spawner : public Component {
   public:
    explicit Spawner(std::vector<std::string>& l) : log(l) {}
    void Update() override {
      if (!done) GetEngine().CreateObject("Late").AddComponent<Recorder>(log, "late");
      done = true;
    }
    std::vector<std::string>& log;
    bool done = false;
  };
  eng->CreateObject("S").AddComponent<Spawner>(log);
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"late:Awake", "late:OnEnable"}));
  Frames(1);
  EXPECT_EQ(log[2], "late:Start");
  EXPECT_EQ(log[3], "late:Update");
}

// At time scale 0 the step count must stand still: at normal speed the 30 extra frames, half a
// second, would add about 25 steps. The tolerance of 1 allows for rounding at a step boundary.
TEST_F(EngineTest, FixedStepsFollowGameTime) {
  class Fixed : public Component {
   public:
    void FixedUpdate() override { ++steps; }
    int steps = 0;
  };
  auto& f = eng->CreateObject("Physics").AddComponent<Fixed>();
  Frames(61);  // the first frame only starts the component; then one second at 50 steps a second
  EXPECT_NEAR(f.steps, 50, 1);
  eng->SetTimeScale(0);
  Frames(30);
  EXPECT_NEAR(f.steps, 50, 1);
}

// 60 frames at full speed give 1 s and 60 at half speed add 0.5 s, so game time is 1.5 s while
// unscaled time reaches 2 s. The scaled delta is 1/60 * 0.5 = 1/120 s, and frames are counted
// whatever the scale.
TEST_F(EngineTest, TimeScaleScalesGameTimeOnly) {
  Frames(60);
  EXPECT_NEAR(eng->Time().time, 1.0, 1e-3);
  eng->SetTimeScale(0.5f);
  Frames(60);
  EXPECT_NEAR(eng->Time().time, 1.5, 1e-3);
  EXPECT_NEAR(eng->Time().unscaledTime, 2.0, 1e-3);
  EXPECT_NEAR(eng->Time().deltaTime, 1.0f / 120, 1e-5);
  EXPECT_EQ(eng->Time().frameCount, 120u);
}

TEST_F(EngineTest, PauseFocusBackKeyAndQuitReachComponents) {
  eng->CreateObject("A").AddComponent<Recorder>(log, "a");
  // Uses up the Recorder's single Update and LateUpdate notes, so the frame that delivers the back
  // key adds nothing else to the journal.
  Frames(1);
  log.clear();
  eng->SetPaused(true);
  eng->SetPaused(false);
  eng->SetFocused(false);
  eng->GetInput().InjectKey(SDLK_ESCAPE);
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a:Pause", "a:Resume", "a:Blur", "a:OnBackKey"}));
  log.clear();
  eng->Quit(3);
  // Run returns the code given to Quit. The journal already ends in OnDestroy here, before the
  // fixture's TearDown, so Run also takes the objects down.
  EXPECT_EQ(eng->Run(), 3);
  EXPECT_EQ(log.front(), "a:Quit");
  EXPECT_EQ(log.back(), "a:OnDestroy");
}

TEST_F(EngineTest, TransformAnchorsPivotScaleAndWorldPosition) {
  Object& panel = Placed("Panel", 100, 50, 400, 200);
  panel.transform.scale = {2, 2};
  panel.transform.pivot = {0, 0};
  Object& child = eng->CreateObject("Child", &panel);
  child.transform.anchorMin = child.transform.anchorMax = {1, 1};
  child.transform.position = {-10, -10};
  child.transform.size = {20, 20};
  // The child's centre sits 10 px in from the panel's bottom-right corner, before the panel's scale.
  EXPECT_EQ(child.WorldPosition(), (engine::Vec2{100 + 2 * 390.0f, 50 + 2 * 190.0f}));
  // The unscaled 20 x 20 rectangle starts 10 px before its centre, at (380, 180) in the panel.
  // Doubling and adding the panel's origin gives (860, 410) and a size of 40 x 40.
  EXPECT_EQ(child.WorldRect(), (engine::Rect{100 + 2 * 380.0f, 50 + 2 * 180.0f, 40, 40}));
  child.SetWorldPosition({300, 150});
  EXPECT_EQ(child.WorldPosition(), (engine::Vec2{300, 150}));
  Object& stretch = eng->CreateObject("Stretch", &panel);
  stretch.transform.Stretch();
  // With stretched anchors, size is added to the parent's size: 400 - 20 = 380 wide and 200 - 20 =
  // 180 high, which leaves 10 px on each side. The panel's scale of 2 turns that into an origin of
  // (120, 70) and a size of 760 x 360.
  stretch.transform.size = {-20, -20};
  EXPECT_EQ(stretch.WorldRect(), (engine::Rect{120, 70, 760, 360}));
  EXPECT_EQ(child.Path(), "Panel/Child");
  EXPECT_EQ(eng->FindObject("Panel/Child"), &child);
  // Stretch was created after Child, so it comes first among the children just because of this
  // call.
  stretch.SetSiblingIndex(0);
  EXPECT_EQ(panel.Children().front(), &stretch);
}

}  // namespace
}  // namespace enginetest
