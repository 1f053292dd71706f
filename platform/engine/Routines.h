#pragma once

#include <functional>
#include <vector>

#include "platform/engine/GameTime.h"
#include "platform/engine/Routine.h"

namespace engine {

class Component;

// Runs stepwise routines and delayed calls on the frame thread, in the update step.
class Routines {
 public:
  RoutineHandle Start(Routine routine, Component* owner);
  RoutineHandle After(float seconds, std::function<void()> fn, Component* owner);
  void Stop(RoutineHandle handle);
  void StopOwner(const Component* owner);          // routines and delayed calls
  void StopOwnerRoutines(const Component* owner);  // routines only
  bool IsRunning(RoutineHandle handle) const;
  std::size_t Count() const;

  // One step of every routine whose wait is over; delayed calls whose time has come.
  void Tick(const GameTime& time);
  void Clear();

 private:
  struct Entry {
    RoutineHandle id = 0;
    Component* owner = nullptr;
    Routine routine;
    std::function<void()> call;  // a delayed call instead of a routine
    double resumeAt = 0;         // game time, or wall time for RealSeconds
    bool dead = false;
  };
  void Resume(std::size_t index);
  void Arm(Entry& e);
  void Sweep();

  std::vector<Entry> entries_;
  RoutineHandle lastId_ = 0;
  GameTime now_;
  int ticking_ = 0;
};

}  // namespace engine
