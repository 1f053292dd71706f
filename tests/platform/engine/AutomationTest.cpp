/*
 * Checks the script runner that drives an engine as a user would: it waits, taps, types, compares
 * texts and saves screenshots. A script is loaded first, which reports malformed lines, and then
 * handed to the engine, which runs it as frames are stepped until it quits with an exit code.
 * Further tests add verbs of their own through AddVerb and run scripts built by ScreenshotScript.
 */
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/engine/Automation.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Gallery.h"
#include "platform/engine/Image.h"
#include "tests/platform/engine/EngineFixture.h"

namespace enginetest {
namespace {

class AutomationTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::Gallery::Register(*eng);
    // The scene has to be registered under its name before it can be loaded.
    eng->LoadScene(engine::Gallery::kSceneName);
  }
  // Runs a script to its end (or 20000 frames); returns the exit code.
  int RunScript(const std::string& script, float timeout = 5) {
    auto a = std::make_unique<engine::Automation>();
    a->timeoutSeconds = timeout;
    std::string error;
    EXPECT_TRUE(a->Load(script, &error)) << error;
    // The engine takes ownership on the next line. The raw pointer is kept for reading Failure()
    // after the run and is good only as long as the engine keeps the automation.
    automation = a.get();
    eng->SetAutomation(std::move(a));
    // The limit keeps a script that never quits from hanging the test run.
    for (int i = 0; i < 20000 && !eng->Quitting(); ++i)
      eng->Step();
    return eng->ExitCode();
  }
  std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  engine::Automation* automation = nullptr;
};

TEST_F(AutomationTest, DrivesTheGallery) {
  std::string tree = (dir / "tree.txt").string();
  std::string shot = (dir / "shot.png").string();
  // Typing "98a76" must leave "9876", as the phone input drops the letter. The second tap aims at
  // the button's Text child and still raises the counter to 2, so a hit on a child reaches its
  // button.
  int code = RunScript(
      "# the gallery's controls\n"
      "wait-scene Gallery\n"
      "wait-for Canvas/Controls/btnChaal visible\n"
      "tap Canvas/Controls/btnChaal\n"
      "wait 0.1\n"
      "expect-text Canvas/Controls/Clicks Taps: 1\n"
      "type Canvas/Controls/inputPhone 98a76\n"
      "wait 0.1\n"
      "expect-text Canvas/Controls/inputPhone 9876\n"
      "tap Canvas/Controls/tglSound\n"
      "wait 0.1\n"
      "expect-text Canvas/Controls/tglSound off\n"
      "expect-text Canvas/Controls/btnChaal Chaal\n"
      "tap Canvas/Controls/btnChaal/Text\n"
      "wait 0.1\n"
      "expect-text Canvas/Controls/Clicks Taps: 2\n"
      "dump-tree " +
      tree +
      "\n"
      "screenshot " +
      shot +
      "\n"
      "quit\n");
  EXPECT_EQ(code, 0) << automation->Failure();
  std::string dump = Read(tree);
  // The fields are separated by tabs, and the closing tab makes the rectangle match in full rather
  // than as a prefix of a longer number.
  EXPECT_NE(dump.find("Canvas/Controls/btnChaal\tButton\tactive=1\tvisible=1\trect=40,344,150,48\t"),
            std::string::npos)
      << dump;
  EXPECT_NE(dump.find("Canvas/Controls/inputPhone\tTextInput"), std::string::npos);
  EXPECT_NE(dump.find("text=9876"), std::string::npos);
  EXPECT_NE(dump.find("Canvas/Languages/Hindi\tLabel"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(shot));
}

TEST_F(AutomationTest, FailuresStopWithTheReason) {
  struct Case {
    const char* script;
    const char* reason;
  };
  for (Case c :
       {Case{"wait-scene Gallery\nexpect-text Canvas/Controls/Clicks Taps: 5\n", "expected \"Taps: 5\""},
        Case{"wait-for Canvas/Nowhere\n", "gave up"}, Case{"wait-scene Dashboard\n", "scene \"Dashboard\""},
        Case{"wait-scene Gallery\ntap Canvas/Missing\n", "no such object"},
        Case{"wait-scene Gallery\ntype Canvas/Controls/btnChaal 12\n", "not a text input"},
        Case{"wait-scene Gallery\ntap Canvas/Controls/btnPack\n", "btnPack is not interactable"}}) {
    // A failed script makes the engine quit, so each case needs a fresh one. The first TearDown
    // undoes the SetUp done by gtest, and gtest's own TearDown matches the last SetUp here.
    TearDown();
    SetUp();
    // A short time-out, because some of these cases wait for something that never comes.
    EXPECT_EQ(RunScript(c.script, 0.2f), 1) << c.script;
    EXPECT_NE(automation->Failure().find(c.reason), std::string::npos) << automation->Failure();
  }
}

TEST_F(AutomationTest, ATapCoveredByABlockingPanelFails) {
  eng->Step();  // build the gallery
  engine::Object& overlay = eng->CreateObject("Loading");
  overlay.transform.Stretch();
  // Makes the stretched object block what lies under it. The tap is then refused with the name of
  // the object it would have hit, rather than being delivered to the overlay.
  overlay.AddComponent<engine::CanvasGroup>();
  EXPECT_EQ(RunScript("tap Canvas/Controls/btnChaal\n"), 1);
  EXPECT_NE(automation->Failure().find("would reach Loading"), std::string::npos) << automation->Failure();
}

TEST_F(AutomationTest, AnOptionalTapSkipsWhatIsNotThereAndTapsWhatIs) {
  // With if-visible, a missing object is no failure and the script moves on. The counter at 1
  // shows that the same option does not suppress a tap that is possible.
  EXPECT_EQ(RunScript("wait-scene Gallery\n"
                      "tap Canvas/Missing if-visible\n"
                      "tap Canvas/Controls/btnChaal if-visible\n"
                      "wait 0.1\n"
                      "expect-text Canvas/Controls/Clicks Taps: 1\n"),
            0)
      << automation->Failure();
}

TEST(AutomationParseTest, RejectsMalformedScripts) {
  for (const char* bad : {"jump Canvas", "wait", "wait soon", "wait -1", "tap", "tap A B", "tap A if-shown",
                          "wait-for A hidden", "screenshot", "quit now", "wait-scene"}) {
    engine::Automation a;
    std::string error;
    EXPECT_FALSE(a.Load(std::string("# header\n") + bad + "\n", &error)) << bad;
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
  }
}

// A verb of the program's own: "count N" runs for N frames, then taps the gallery's Chaal button once;
// "count 0" fails with its own reason.
engine::Automation::Verb CountingVerb(int* frames) {
  engine::Automation::Verb verb;
  // Runs while the script is loaded. It returns what the verb needs, to be built into the error,
  // or an empty string when the argument is acceptable.
  verb.check = [](std::string_view arg) {
    return arg.empty() || arg.find_first_not_of("0123456789") != std::string_view::npos ? "a number of frames"
                                                                                        : "";
  };
  verb.start = [frames](const std::string& arg) -> engine::Automation::VerbRun {
    // Made anew for each start, so a second "count" in a script begins with its own number. Held
    // by pointer, copies of the returned callable share one countdown.
    auto left = std::make_shared<int>(std::stoi(arg));
    return [frames, left](engine::Engine& e, std::string& why) {
      using P = engine::Automation::Progress;
      // Reached only for "count 0", since any other run has ended by the time the number gets to
      // 0.
      if (*left == 0) {
        why = "nothing to count";
        return P::kFailed;
      }
      ++*frames;
      // "count 3" gives running, running, and then the tap in its third frame; "count 1" taps in
      // its first.
      if (--*left > 0) return P::kRunning;
      std::string reason;
      // The reason is copied only when the tap fails, so an empty `why` stands for success below.
      // That relies on `why` being empty when the call comes in.
      if (!engine::Automation::Tap(e, *e.FindObject("Canvas/Controls/btnChaal"), reason)) why = reason;
      return why.empty() ? P::kDone : P::kFailed;
    };
  };
  return verb;
}

TEST_F(AutomationTest, AProgramVerbRunsOncePerFrameUntilDoneAndKeepsItsOwnTime) {
  int frames = 0;
  auto a = std::make_unique<engine::Automation>();
  ASSERT_TRUE(a->AddVerb("count", CountingVerb(&frames)));
  // Longer than the waits' time-out: a program verb is not cut short by it.
  a->timeoutSeconds = 0;
  std::string error;
  ASSERT_TRUE(
      a->Load("count 30\nwait 0.1\nexpect-text Canvas/Controls/Clicks Taps: 1\n"
              "count 2\nwait 0.1\nexpect-text Canvas/Controls/Clicks Taps: 2\n",
              &error))
      << error;
  automation = a.get();
  eng->SetAutomation(std::move(a));
  for (int i = 0; i < 2000 && !eng->Quitting(); ++i)
    eng->Step();
  EXPECT_EQ(eng->ExitCode(), 0) << automation->Failure();
  // 30 calls for the first verb and 2 for the second. More would mean a verb was called again
  // after it had finished.
  EXPECT_EQ(frames, 32);
}

TEST_F(AutomationTest, AProgramVerbsFailureStopsTheRunWithItsReason) {
  int frames = 0;
  auto a = std::make_unique<engine::Automation>();
  ASSERT_TRUE(a->AddVerb("count", CountingVerb(&frames)));
  std::string error;
  ASSERT_TRUE(a->Load("wait-scene Gallery\ncount 0\nquit\n", &error)) << error;
  automation = a.get();
  eng->SetAutomation(std::move(a));
  for (int i = 0; i < 200 && !eng->Quitting(); ++i)
    eng->Step();
  EXPECT_EQ(eng->ExitCode(), 1);
  EXPECT_NE(automation->Failure().find("line 2: count 0: nothing to count"), std::string::npos)
      << automation->Failure();
}

TEST(AutomationParseTest, ProgramVerbsAreCheckedAndCannotTakeTheEnginesNames) {
  int frames = 0;
  engine::Automation a;
  // Refused are a name the engine uses itself, a name with a space, an empty name, a verb without
  // functions and, further down, a name already added.
  EXPECT_FALSE(a.AddVerb("tap", CountingVerb(&frames)));
  EXPECT_FALSE(a.AddVerb("two words", CountingVerb(&frames)));
  EXPECT_FALSE(a.AddVerb("", CountingVerb(&frames)));
  EXPECT_FALSE(a.AddVerb("idle", engine::Automation::Verb{}));  // nothing to run
  ASSERT_TRUE(a.AddVerb("count", CountingVerb(&frames)));
  EXPECT_FALSE(a.AddVerb("count", CountingVerb(&frames)));
  struct Case {
    const char* line;
    const char* error;  // empty: loads
  };
  // The error joins the verb's name, "needs" and the text from its check. "counts 3" shows that
  // the whole word is compared, not just its beginning.
  for (Case c : {Case{"count 3", ""}, Case{"count", "line 2: count needs a number of frames"},
                 Case{"count three", "line 2: count needs a number of frames"},
                 Case{"counts 3", "line 2: unknown command \"counts\""}}) {
    std::string error;
    // An empty expected error means that loading has to succeed.
    EXPECT_EQ(a.Load(std::string("# header\n") + c.line + "\n", &error), *c.error == 0) << c.line;
    EXPECT_EQ(error, c.error) << c.line;
  }
  // Without the program's verbs the same line is unknown.
  engine::Automation plain;
  std::string error;
  // Added verbs belong to the one Automation they were added to, not to the class.
  EXPECT_FALSE(plain.Load("count 3\n", &error));
  EXPECT_EQ(error, "line 1: unknown command \"count\"");
}

// Turns its object's picture from red to blue after the first frame it was drawn in.
class TurnsBlue : public engine::Component {
 protected:
  void Update() override {
    // The first Update comes before the first frame is drawn, so changing the colour in the second
    // leaves exactly one red frame.
    if (++updates_ == 2) GetObject().GetComponent<engine::Image>()->color = engine::Color{0, 0, 255, 255};
  }

 private:
  int updates_ = 0;
};

using ScreenshotScriptTest = EngineFixture;

TEST_F(ScreenshotScriptTest, CapturesTheFirstScenesFrameAfterTheGivenTime) {
  struct Case {
    double after;
    Uint8 red, blue;
  };
  // With no delay the picture must be the scene's first frame, still red. After 0.1 s the second
  // Update has long passed, so it is blue.
  for (Case c : {Case{0, 255, 0}, Case{0.1, 0, 255}}) {
    TearDown();
    SetUp();
    // Each case gets a new engine, so the scene has to be registered again.
    eng->RegisterScene("Solid", [](engine::Engine& e) {
      engine::Object& o = e.CreateObject("Solid");
      o.transform.Stretch();
      o.AddComponent<engine::Image>().color = engine::Color{255, 0, 0, 255};
      o.AddComponent<TurnsBlue>();
    });
    eng->LoadScene("Solid");
    const std::string shot = (dir / "first.png").string();
    auto a = std::make_unique<engine::Automation>();
    std::string error;
    ASSERT_TRUE(a->Load(engine::Automation::ScreenshotScript("Solid", c.after, shot), &error)) << error;
    eng->SetAutomation(std::move(a));
    for (int i = 0; i < 1000 && !eng->Quitting(); ++i)
      eng->Step();
    EXPECT_EQ(eng->ExitCode(), 0);
    SDL_Surface* png = IMG_Load(shot.c_str());
    ASSERT_NE(png, nullptr) << c.after;
    // With this format the bytes of a pixel are red, green, blue and alpha in memory, whatever
    // layout the PNG was loaded in. Offsets 0 and 2 below depend on it.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(png);
    ASSERT_NE(rgba, nullptr);
    // Row 360, column 640, four bytes per pixel. Rows are stepped by pitch, which is in bytes and
    // may include padding.
    const auto* centre = static_cast<const Uint8*>(rgba->pixels) + 360 * rgba->pitch + 640 * 4;
    EXPECT_EQ(centre[0], c.red) << "after " << c.after << " s";
    EXPECT_EQ(centre[2], c.blue) << "after " << c.after << " s";
    SDL_FreeSurface(rgba);
  }
}

// A file name is the rest of a script line, so outer spaces and line breaks would not survive.
// Such names, an empty one and a negative time give an empty script instead. A space inside the
// name is kept, as "/tmp/a b.png" shows.
TEST(ScreenshotScript, FileNamesThatAScriptLineWouldChangeAreRefused) {
  for (const char* file : {"", " lead.png", "trail.png ", "two\nlines.png", "cr\r.png"})
    EXPECT_EQ(engine::Automation::ScreenshotScript("Login", 0, file), "") << file;
  EXPECT_EQ(engine::Automation::ScreenshotScript("Login", -1, "a.png"), "");
  EXPECT_NE(
      engine::Automation::ScreenshotScript("Login", 0, "/tmp/a b.png").find("screenshot /tmp/a b.png\n"),
      std::string::npos);
}

}  // namespace
}  // namespace enginetest
