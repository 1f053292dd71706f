#pragma once
// A scripted player at the table who plays from the screen as a person would: it taps See Cards, on each
// own turn the bet panel's control HandPolicy picks, and the side-show panel's answer, and follows every
// hand it is dealt into from the boot to the settled result. A hand ends with the result's announcement,
// which the table sends after the settled chips, the winners and the shown cards.
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "client/automation/HandRecord.h"
#include "platform/ecs/Group.h"

class Contexts;
class TeenPattiEntity;
namespace engine {
class Engine;
class Object;
}  // namespace engine

class HandPlayer final : public ecs::IGroupObserver {
 public:
  enum class Event { kNone, kHandDone, kFailed };
  // A control that stays out of reach this long fails the run.
  static constexpr std::chrono::seconds kTapPatience{5};

  // `firstNumber` is the number the first hand followed gets.
  explicit HandPlayer(Contexts& contexts, int firstNumber = 1);
  ~HandPlayer() override;
  HandPlayer(const HandPlayer&) = delete;
  HandPlayer& operator=(const HandPlayer&) = delete;

  // Called after each frame. kHandDone: Finished() holds the hand that just ended; kFailed: `why` says why.
  Event AfterFrame(engine::Engine& engine, std::string& why);
  const HandRecord& Finished() const { return finished_; }
  // True while a hand the player was dealt into is being followed.
  bool InHand() const { return hand_.has_value(); }

  void OnEntityAdded(ecs::Group& group, ecs::Entity& entity, int index, ecs::Component* component) override;
  void OnEntityRemoved(ecs::Group&, ecs::Entity&, int, ecs::Component*) override {}
  void OnEntityUpdated(ecs::Group&, ecs::Entity&, int, ecs::Component*, ecs::Component*) override {}

 private:
  struct Seen {
    std::string lastAction;
    int bets = 0;
    bool cardsSeen = false;
  };
  struct Bet {
    std::string id;
    std::int64_t amount = 0;
  };
  std::vector<TeenPattiEntity*> Players();
  std::string NameOf(TeenPattiEntity& p) const;
  // The seat's last action as shown, without the language's font switch.
  static std::string LastAction(TeenPattiEntity& p);
  void FollowActions();
  // The chips the local seat shows, read from its label.
  static std::optional<std::int64_t> ShownChips(engine::Engine& engine);
  void Act(engine::Engine& engine, TeenPattiEntity& me, std::string& why);
  // Taps `o` now (true), or notes that it is out of reach; once it has been so for kTapPatience, `why`
  // says why.
  bool Tap(engine::Engine& engine, engine::Object* o, const std::string& what, std::string& why);

  Contexts& contexts_;
  ecs::Group& bets_;
  ecs::Group& results_;
  std::vector<Bet> newBets_;
  std::map<std::string, Seen> seen_;
  int next_;
  std::int64_t lastHandId_ = -1;
  std::optional<std::int64_t> idleChips_;
  std::optional<HandRecord> hand_;
  // The result's announcement came in this pass: the hand is written down at its end.
  bool announced_ = false;
  bool askedToSee_ = false, acted_ = false, answered_ = false, triedToTap_ = false;
  std::chrono::steady_clock::time_point tapped_{};
  std::optional<std::chrono::steady_clock::time_point> outOfReachSince_;
  HandRecord finished_;
};
