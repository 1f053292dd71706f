#pragma once

#include <chrono>
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;
class Object;

// The UI automation language: one command per line, run alongside the frames.
//   wait-scene NAME          until the active scene is NAME
//   wait SECONDS             let that much game time pass
//   wait-for PATH [visible]  until the object exists and is active (and, with "visible", drawn: not
//                            hidden by an inactive parent or a transparent canvas group)
//   tap PATH                 tap the centre of the object; fails when something else would get the tap
//                            or the control that would get it is not interactable
//   tap PATH if-visible      the same when the object exists and is visible; otherwise nothing
//   type PATH TEXT           focus the text input and type TEXT (the rest of the line)
//   expect-text PATH TEXT    the object's text (or its first label's) is exactly TEXT
//   screenshot FILE          write the current frame as a PNG
//   dump-tree FILE           write the live object tree (path, kind, active, visible, text)
//   quit                     stop with exit code 0
// The program may add verbs of its own (AddVerb) before a script is loaded. Blank lines and lines starting
// with '#' are skipped. A wait gives up after `timeoutSeconds` of wall time; a program verb keeps its own
// time. A failure stops the run with exit code 1 and the reason on stderr and in the log; reaching the
// end of the script is a quit.
class Automation {
 public:
  enum class Progress { kRunning, kDone, kFailed };
  // One line's run of a program verb: called after every frame from the one the line is reached, until it
  // says done, or failed with the reason in `why`.
  using VerbRun = std::function<Progress(Engine& engine, std::string& why)>;
  struct Verb {
    // What the rest of the line lacks ("a number of hands"); empty when it fits.
    std::function<std::string(std::string_view arg)> check;
    // Begins the run of a line whose argument `check` accepted.
    std::function<VerbRun(const std::string& arg)> start;
  };
  // Adds a verb of the program's own; false when the name is empty, has blanks, or is taken.
  bool AddVerb(const std::string& name, Verb verb);

  struct Command {
    std::string verb;
    std::string path;
    std::string arg;
    int line = 0;
  };

  // Parses a script; false with `error` naming the line when a command is unknown or incomplete.
  bool Load(std::string_view script, std::string* error);
  bool LoadFile(const std::string& file, std::string* error);

  // Called by the engine after each frame is rendered.
  void AfterFrame(Engine& engine);
  bool Finished() const { return finished_; }
  const std::string& Failure() const { return failure_; }

  float timeoutSeconds = 20;

  // Tree dump lines, one per object: "path\tkind\tactive=1\tvisible=1\trect=x,y,w,h\ttext=..." (text
  // escaped).
  static void DumpTree(const Engine& engine, std::ostream& out);
  // The script that writes `file` once `scene` has been shown for `afterSeconds` of game time (0: its
  // first frame) and then quits; empty when the file name cannot go on a script line.
  static std::string ScreenshotScript(std::string_view scene, double afterSeconds, std::string_view file);
  static bool Visible(const Object& o);
  static std::string TextOf(const Object& o);
  // A tap on the centre of `o`, as the `tap` verb makes it: false, with the reason, when the object is not
  // visible, something else would get the tap, or the control that would get it is not interactable.
  static bool Tap(Engine& engine, Object& o, std::string& why);

 private:
  void Fail(Engine& engine, const std::string& why);
  bool Execute(Engine& engine, const Command& c);  // true when the command is done
  std::map<std::string, Verb, std::less<>> verbs_;
  VerbRun run_;  // the program verb in progress
  std::vector<Command> commands_;
  std::size_t next_ = 0;
  bool started_ = false;
  double waitUntilGameTime_ = -1;
  std::chrono::steady_clock::time_point commandStart_;
  bool finished_ = false;
  std::string failure_;
};

}  // namespace engine
