/*
 * Parses a line-based script into commands and runs them against the live UI, one frame at a time.
 * Load() checks the arguments up front, so program verbs must be added before it. AfterFrame()
 * then calls Execute() on the current command until it reports done, and goes straight on to the
 * next within the same frame. Waiting commands are tried again on later frames, with their start
 * time and any program verb's run kept in members in between. Fail() and quit both set
 * `finished_`, which ends the loop.
 */
#include "platform/engine/Automation.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Widget.h"

namespace engine {
namespace {

// Dropping '\r' as well lets scripts with Windows line ends load.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// Cuts the first word off `s` and leaves the trimmed remainder there: "tap A/B if-visible" returns
// "tap" and leaves "A/B if-visible". When no word follows, `s` becomes empty.
std::string_view NextWord(std::string_view& s) {
  s = Trim(s);
  std::size_t end = s.find_first_of(" \t");
  std::string_view word = s.substr(0, end);
  s = end == std::string_view::npos ? std::string_view{} : Trim(s.substr(end));
  return word;
}

// The whole text must be a number, so "2s" is refused; the comparison with 0 also turns away NaN.
bool ParseSeconds(std::string_view s, double& out) {
  // std::from_chars for double is available in GCC 11+.
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && out >= 0;
}

// Keeps a dumped object on one line with its tab-separated fields intact. Backslashes are doubled
// so that a real line break and a typed "\n" stay distinguishable.
std::string Escape(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\\') {
      out += "\\\\";
    } else {
      out += c;
    }
  }
  return out;
}

// Writes the parent before its children, depth first. A hidden or dying object takes its whole
// subtree out of the dump, while an inactive one is still listed with active=0. The text comes
// from the first widget that has one.
void DumpObject(const Object& o, std::ostream& out) {
  if (o.HiddenFromTree() || o.PendingDestroy()) return;
  out << o.Path() << '\t' << o.Kind() << "\tactive=" << (o.ActiveInHierarchy() ? 1 : 0)
      << "\tvisible=" << (Automation::Visible(o) ? 1 : 0);
  Rect r = o.WorldRect();
  out << "\trect=" << static_cast<int>(r.x) << ',' << static_cast<int>(r.y) << ',' << static_cast<int>(r.w)
      << ',' << static_cast<int>(r.h);
  std::string text;
  for (Widget* w : o.Widgets()) {
    if (!w->Text().empty()) {
      text = std::string(w->Text());
      break;
    }
  }
  out << "\ttext=" << Escape(text) << '\n';
  for (const Object* child : o.Children())
    DumpObject(*child, out);
}

}  // namespace

bool Automation::Load(std::string_view script, std::string* error) {
  commands_.clear();
  next_ = 0;
  run_ = nullptr;
  int lineNo = 0;
  while (!script.empty()) {
    std::size_t nl = script.find('\n');
    std::string_view line = script.substr(0, nl);
    script = nl == std::string_view::npos ? std::string_view{} : script.substr(nl + 1);
    ++lineNo;
    line = Trim(line);
    if (line.empty() || line.front() == '#') continue;
    Command c;
    c.line = lineNo;
    std::string_view rest = line;
    c.verb = std::string(NextWord(rest));
    // Passes `ok` through and writes the message only on failure, so each check can return at
    // once.
    auto need = [&](bool ok, const char* what) {
      if (!ok && error) *error = "line " + std::to_string(lineNo) + ": " + c.verb + " needs " + what;
      return ok;
    };
    if (c.verb == "wait-scene") {
      c.arg = std::string(rest);
      if (!need(!c.arg.empty(), "a scene name")) return false;
    } else if (c.verb == "wait") {
      double s = 0;
      c.arg = std::string(rest);
      // Parsed here only to check it; Execute() parses the kept text again when the wait begins.
      if (!need(ParseSeconds(c.arg, s), "a number of seconds")) return false;
    } else if (c.verb == "wait-for") {
      c.path = std::string(NextWord(rest));
      c.arg = std::string(rest);
      if (!need(!c.path.empty(), "an object path")) return false;
      if (!need(c.arg.empty() || c.arg == "visible", "nothing after the path but \"visible\"")) return false;
    } else if (c.verb == "tap") {
      c.path = std::string(NextWord(rest));
      c.arg = std::string(rest);
      if (!need(!c.path.empty() && (c.arg.empty() || c.arg == "if-visible"),
                "one object path and at most \"if-visible\""))
        return false;
    } else if (c.verb == "type" || c.verb == "expect-text") {
      c.path = std::string(NextWord(rest));
      c.arg = std::string(rest);
      if (!need(!c.path.empty(), "an object path")) return false;
    } else if (c.verb == "screenshot" || c.verb == "dump-tree") {
      c.arg = std::string(rest);
      if (!need(!c.arg.empty(), "a file name")) return false;
    } else if (c.verb == "quit") {
      if (!need(rest.empty(), "no arguments")) return false;
    } else if (auto verb = verbs_.find(c.verb); verb != verbs_.end()) {
      c.arg = std::string(rest);
      // A verb without a `check` accepts any argument.
      const std::string lacking = verb->second.check ? verb->second.check(c.arg) : std::string();
      if (!need(lacking.empty(), lacking.c_str())) return false;
    } else {
      if (error) *error = "line " + std::to_string(lineNo) + ": unknown command \"" + c.verb + "\"";
      return false;
    }
    commands_.push_back(std::move(c));
  }
  return true;
}

// Scene "Lobby", 2 seconds and "a.png" give the lines "wait-scene Lobby", "wait 2.000",
// "screenshot a.png" and "quit". The test is written as !(afterSeconds >= 0) so that NaN is
// refused along with negative times.
std::string Automation::ScreenshotScript(std::string_view scene, double afterSeconds, std::string_view file) {
  // A script line is trimmed and ends at a line break: such names would change on the way.
  if (file.empty() || Trim(file) != file || file.find_first_of("\r\n") != std::string_view::npos ||
      !(afterSeconds >= 0))
    return {};
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.3f", afterSeconds);
  return "wait-scene " + std::string(scene) + "\nwait " + seconds + "\nscreenshot " + std::string(file) +
         "\nquit\n";
}

// Built-in names are refused because Load() and Execute() test for those first and would not reach
// the added verb. A second verb of the same name is refused too, and the first stays. `start` is
// required, `check` is not.
bool Automation::AddVerb(const std::string& name, Verb verb) {
  static constexpr std::string_view kOwn[] = {"wait-scene",  "wait",       "wait-for",  "tap", "type",
                                              "expect-text", "screenshot", "dump-tree", "quit"};
  if (name.empty() || name.find_first_of(" \t\r\n#") != std::string::npos || !verb.start) return false;
  for (std::string_view own : kOwn) {
    if (name == own) return false;
  }
  return verbs_.emplace(name, std::move(verb)).second;
}

bool Automation::LoadFile(const std::string& file, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read script " + file;
    return false;
  }
  std::stringstream buf;
  buf << in.rdbuf();
  return Load(buf.str(), error);
}

// Group alphas multiply up the parent chain: 0.5 inside 0.1 gives 0.05, which still counts as
// visible, while one group at 0 hides everything below it. Disabled groups are left out. Whether
// something covers the object is not considered here; Tap() finds that out with a hit test.
bool Automation::Visible(const Object& o) {
  if (!o.ActiveInHierarchy()) return false;
  float alpha = 1;
  for (const Object* p = &o; p; p = p->Parent()) {
    if (const CanvasGroup* g = p->Group(); g && g->Enabled()) alpha *= g->alpha;
  }
  if (alpha <= 0.001f) return false;
  Rect r = o.WorldRect();
  return r.w > 0 && r.h > 0;
}

// A text input answers for itself even when empty, so a label among its children is not mistaken
// for typed text. Otherwise the first Label on an active direct child decides, even if its text is
// empty; deeper levels are not searched.
std::string Automation::TextOf(const Object& o) {
  for (Widget* w : o.Widgets()) {
    if (w->AcceptsText() || !w->Text().empty()) return std::string(w->Text());
  }
  for (const Object* child : o.Children()) {
    if (!child->ActiveInHierarchy()) continue;
    for (Widget* w : child->Widgets()) {
      if (std::string_view(w->Kind()) == "Label") return std::string(w->Text());
    }
  }
  return {};
}

bool Automation::Tap(Engine& engine, Object& o, std::string& why) {
  if (!Visible(o)) {
    why = "the object is not visible";
    return false;
  }
  Vec2 p = o.WorldRect().Center();
  Object* blocker = nullptr;
  Widget* hit = engine.HitTest(p, &blocker);
  // The tap reaches the object when what catches it is the object, one of its children, or the object's
  // own parent chain (a caption on a button); anything else lies on top of it.
  auto within = [](const Object* inner, const Object* outer) {
    for (const Object* b = inner; b; b = b->Parent()) {
      if (b == outer) return true;
    }
    return false;
  };
  // Both directions count: a label inside the button may catch the tap, or the script may name the
  // label while the button catches it.
  bool reaches = blocker && (within(blocker, &o) || within(&o, blocker));
  if (!hit || !reaches) {
    why = "the tap would reach " + (blocker ? blocker->Path() : std::string("nothing"));
    return false;
  }
  // A tap on a control that cannot take it is a mistake in the script or in the screen; say so.
  for (const Object* b = blocker; b; b = b->Parent()) {
    Widget* handler = nullptr;
    for (Widget* w : b->Widgets()) {
      if (w->IsActiveAndEnabled() && w->HandlesPointer()) handler = w;
    }
    if (!handler) continue;
    if (!handler->Interactable()) {
      why = b->Path() + " is not interactable";
      return false;
    }
    break;
  }
  engine.GetInput().InjectTap(p);
  return true;
}

void Automation::DumpTree(const Engine& engine, std::ostream& out) {
  for (const Object* root : engine.Roots())
    DumpObject(*root, out);
}

// Only records the failure and asks the engine to stop; the caller still has to return. Execute()
// returns true afterwards, and the set `finished_` keeps AfterFrame() from running the next
// command.
void Automation::Fail(Engine& engine, const std::string& why) {
  failure_ = why;
  finished_ = true;
  Log::Error("automation failed: {}", why);
  std::cerr << "automation failed: " << why << '\n';
  engine.Quit(1);
}

void Automation::AfterFrame(Engine& engine) {
  // Run as many commands as complete at once; a wait ends the frame's share.
  while (!finished_) {
    if (next_ >= commands_.size()) {
      finished_ = true;
      engine.Quit(0);
      return;
    }
    const Command& c = commands_[next_];
    // Done once per command, not once per frame: the timeout counts from the first attempt, and -1
    // tells a `wait` that its deadline is not set yet.
    if (!started_) {
      started_ = true;
      commandStart_ = std::chrono::steady_clock::now();
      waitUntilGameTime_ = -1;
    }
    if (!Execute(engine, c)) {
      if (finished_) return;
      double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - commandStart_).count();
      // A `wait` runs on game time and may be longer than the timeout: "wait 30" is not cut off at
      // 20 seconds. Program verbs are exempt too and must end by themselves.
      if (c.verb != "wait" && !verbs_.count(c.verb) && waited > timeoutSeconds) {
        std::string what = c.verb == "wait-scene"
                               ? "scene \"" + c.arg + "\" (now \"" + engine.ActiveSceneName() + "\")"
                               : c.path + (c.arg.empty() ? "" : " " + c.arg);
        Fail(engine, "line " + std::to_string(c.line) + ": gave up after " + std::to_string(timeoutSeconds) +
                         " s waiting for " + what);
      }
      return;
    }
    // Clearing `started_` gives the next command its own clock, even when it runs in this same
    // frame.
    ++next_;
    started_ = false;
  }
}

// False means "try again next frame"; a failed command returns true, since it is over as well.
bool Automation::Execute(Engine& engine, const Command& c) {
  auto where = "line " + std::to_string(c.line) + ": " + c.verb + " " + c.path;
  if (c.verb == "wait-scene") return engine.ActiveSceneName() == c.arg;
  if (c.verb == "wait") {
    double s = 0;
    ParseSeconds(c.arg, s);
    // The deadline is fixed at the first attempt: "wait 0.5" reached at game time 3.0 ends at 3.5.
    // The small margin below absorbs rounding in the summed frame times.
    if (waitUntilGameTime_ < 0) waitUntilGameTime_ = engine.Time().time + s;
    return engine.Time().time + 1e-9 >= waitUntilGameTime_;
  }
  if (c.verb == "quit") {
    finished_ = true;
    engine.Quit(0);
    return true;
  }
  if (c.verb == "screenshot") {
    std::string error;
    if (!engine.SaveScreenshot(c.arg, &error)) Fail(engine, where + c.arg + ": " + error);
    return true;
  }
  if (c.verb == "dump-tree") {
    std::ofstream out(c.arg, std::ios::binary | std::ios::trunc);
    if (!out) {
      Fail(engine, where + c.arg + ": cannot write the file");
      return true;
    }
    DumpTree(engine, out);
    return true;
  }
  if (auto verb = verbs_.find(c.verb); verb != verbs_.end()) {
    // Started once and then called again on each frame, so its state lives in `run_`. An empty run
    // counts as a failure.
    if (!run_) run_ = verb->second.start(c.arg);
    std::string why;
    const Progress progress = run_ ? run_(engine, why) : Progress::kFailed;
    if (progress == Progress::kRunning) return false;
    // Without this, the next line with a program verb would continue the finished run instead of
    // starting its own.
    run_ = nullptr;
    if (progress == Progress::kFailed) Fail(engine, where + c.arg + ": " + (why.empty() ? "failed" : why));
    return true;
  }
  // Looked up afresh at each attempt, so `wait-for` notices an object created in the meantime.
  Object* o = engine.FindObject(c.path);
  // A screen that shows only sometimes (a once-a-day panel): tapped when it is there, skipped when not.
  if (c.verb == "tap" && c.arg == "if-visible" && (!o || !Visible(*o))) return true;
  if (c.verb == "wait-for") {
    // A missing object means waiting only here; for the commands below it is an immediate failure,
    // so scripts put a `wait-for` first when a screen takes time to appear.
    if (!o || !o->ActiveInHierarchy()) return false;
    return c.arg != "visible" || Visible(*o);
  }
  if (!o) {
    Fail(engine, where + ": no such object");
    return true;
  }
  if (c.verb == "tap") {
    std::string why;
    if (!Tap(engine, *o, why)) Fail(engine, where + ": " + why);
    return true;
  }
  if (c.verb == "type") {
    Widget* field = nullptr;
    for (Widget* w : o->Widgets()) {
      if (w->AcceptsText()) field = w;
    }
    if (!field) {
      Fail(engine, where + ": not a text input");
      return true;
    }
    if (!field->Interactable()) {
      Fail(engine, where + ": the text input is not interactable");
      return true;
    }
    // Typed at once, so taps queued by earlier lines cannot take the focus away first.
    engine.GetInput().SetFocus(field);
    field->OnTextInput(c.arg);
    return true;
  }
  if (c.verb == "expect-text") {
    std::string text = TextOf(*o);
    // Compared once, without waiting. A line with nothing after the path expects an empty text.
    if (text != c.arg) Fail(engine, where + ": expected \"" + c.arg + "\" but the text is \"" + text + "\"");
    return true;
  }
  Fail(engine, where + ": unknown command");
  return true;
}

}  // namespace engine
