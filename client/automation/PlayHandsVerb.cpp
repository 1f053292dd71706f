/*
 * Registers the "play-hands" verb and runs it frame by frame. Check vets the argument; starting a
 * line builds a PlayHands, whose Step then lets the HandPlayer act after each frame and turns its
 * events into progress. A Session made with the verb is shared by the runs it starts, so hand
 * numbers carry on from line to line.
 */
#include "client/automation/PlayHandsVerb.h"

#include <charconv>
#include <iostream>
#include <memory>

#include "client/automation/HandPlayer.h"
#include "client/ecs/Contexts.h"
#include "client/ecs/NetworkContext.h"
#include "platform/engine/Automation.h"
#include "platform/engine/Log.h"
#include "platform/netlib/ServerClient.h"
#include "platform/netlib/User.h"

namespace {

// Gives 0 for text that is not wholly a number: "5x", an empty argument and an overflowing value
// all give 0, which Check then rejects. "-3" parses as -3 and fails Check's lower bound.
int HandsOf(std::string_view arg) {
  int n = 0;
  const auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), n);
  return ec == std::errc() && end == arg.data() + arg.size() ? n : 0;
}

void Say(const std::string& text) {
  std::cout << text << std::endl;
  engine::Log::Info("{}", text);
}

// What the lines of one script share: the hands are numbered through the run, the account said once.
struct Session {
  // Hands finished so far; after "play-hands 3" the next line's first hand is number 4.
  int played = 0;
  bool announced = false;
};

// One line's run: plays until `hands` more hands have ended.
class PlayHands {
 public:
  PlayHands(Contexts& contexts, std::shared_ptr<Session> session, int hands)
      : contexts_(contexts),
        session_(std::move(session)),
        player_(contexts, session_->played + 1),
        hands_(hands) {}

  engine::Automation::Progress Step(engine::Engine& engine, std::string& why) {
    using Progress = engine::Automation::Progress;
    const auto now = std::chrono::steady_clock::now();
    // The clock starts at the first step rather than at construction, so time spent before the run
    // is stepped does not count.
    if (!started_) {
      started_ = true;
      handStart_ = now;
    }
    // Tried again each frame until the connection exists and MySelf gives a user.
    if (!session_->announced && contexts_.network.hasConnection() && contexts_.network.connection().value) {
      if (const auto self = contexts_.network.connection().value->MySelf()) {
        session_->announced = true;
        Say("play-hands: account " + self->Name());
      }
    }
    switch (player_.AfterFrame(engine, why)) {
      case HandPlayer::Event::kFailed:
        return Progress::kFailed;
      case HandPlayer::Event::kHandDone:
        Say(player_.Finished().Print());
        ++session_->played;
        // Restarting the clock here also makes the limit test below see zero elapsed time in this
        // frame.
        handStart_ = now;
        // Tested for equality, so hands_ must be at least 1, as Check demands; the last hand is
        // printed before the run ends.
        if (++done_ == hands_) return Progress::kDone;
        break;
      case HandPlayer::Event::kNone:
        break;
    }
    // The limit covers the wait for a deal as well as the hand itself, since it runs from the
    // first step or from the end of the previous hand.
    if (now - handStart_ > PlayHandsVerb::kHandLimit) {
      const std::string limit = std::to_string(PlayHandsVerb::kHandLimit.count()) + " minutes";
      why = player_.InHand() ? "hand " + std::to_string(session_->played + 1) + " did not end within " + limit
                             : "no hand was dealt to me within " + limit;
      return Progress::kFailed;
    }
    return Progress::kRunning;
  }

 private:
  Contexts& contexts_;
  std::shared_ptr<Session> session_;
  // Must stay declared after session_, because its initializer reads session_->played.
  HandPlayer player_;
  int hands_;
  int done_ = 0;
  bool started_ = false;
  std::chrono::steady_clock::time_point handStart_;
};

engine::Automation::Verb MakeVerb(Contexts* contexts) {
  engine::Automation::Verb verb;
  verb.check = &PlayHandsVerb::Check;
  // The session is created once here, not per line. A null `contexts` is resolved only when a line
  // starts, so the shared instance may be set after the verb is added.
  verb.start = [contexts, session = std::make_shared<Session>()](
                   const std::string& arg) -> engine::Automation::VerbRun {
    auto run =
        std::make_shared<PlayHands>(contexts ? *contexts : Contexts::sharedInstance(), session, HandsOf(arg));
    // The returned closure holds the run and so keeps its state between frames.
    return [run](engine::Engine& engine, std::string& why) { return run->Step(engine, why); };
  };
  return verb;
}

}  // namespace

std::string PlayHandsVerb::Check(std::string_view arg) {
  const int n = HandsOf(arg);
  return n >= 1 && n <= kMaxHands ? std::string()
                                  : "a number of hands from 1 to " + std::to_string(kMaxHands);
}

void PlayHandsVerb::AddTo(engine::Automation& automation) {
  automation.AddVerb("play-hands", MakeVerb(nullptr));
}

void PlayHandsVerb::AddTo(engine::Automation& automation, Contexts& contexts) {
  // Only the address is kept, so `contexts` must outlive the verb.
  automation.AddVerb("play-hands", MakeVerb(&contexts));
}
