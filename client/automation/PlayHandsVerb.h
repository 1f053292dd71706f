#pragma once
// The automation verb "play-hands N": at the table, plays N whole hands from the screen with HandPolicy
// and prints each as it ends, to stdout and the log (HandRecord::Print). It begins by printing the
// account it plays for ("play-hands: account NAME"), so that a check of the server's ledger can follow.
// It fails when no hand is dealt or a hand does not end within kHandLimit, the table goes away during a
// hand, a control the policy picked stays out of reach, or a hand's result could not be read apart from
// the next hand's start.
#include <chrono>
#include <string>
#include <string_view>

class Contexts;
namespace engine {
class Automation;
}

class PlayHandsVerb {
 public:
  static constexpr int kMaxHands = 100;
  static constexpr std::chrono::minutes kHandLimit{5};

  // Adds the verb to `automation`; the table is read from Contexts::sharedInstance() once the line is
  // reached.
  static void AddTo(engine::Automation& automation);
  static void AddTo(engine::Automation& automation, Contexts& contexts);
  // What the argument lacks, or empty: a whole number of hands from 1 to kMaxHands.
  static std::string Check(std::string_view arg);
};
