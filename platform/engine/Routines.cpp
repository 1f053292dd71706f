/*
 * Keeps routines and delayed calls in one list and steps them from Tick. Start runs a routine's
 * first step through Resume, which then either marks the entry dead or has Arm turn the new wait
 * into a deadline; Tick resumes what is due. Stopping only marks entries dead, and Sweep erases
 * them once ticking_ is back to zero, so indexes stay valid while callbacks add or stop work.
 */
#include "platform/engine/Routines.h"

#include <algorithm>

#include "platform/engine/Log.h"

namespace engine {

// Deadlines count from the time of the last Tick: a wait of 0.5 s armed at game time 10 is due at
// 10.5. Frame and Until waits need no deadline.
void Routines::Arm(Entry& e) {
  const Wait& w = e.routine.GetHandle().promise().wait;
  switch (w.kind) {
    case Wait::Kind::Seconds:
      e.resumeAt = now_.time + w.seconds;
      break;
    case Wait::Kind::RealSeconds:
      e.resumeAt = now_.unscaledTime + w.seconds;
      break;
    default:
      e.resumeAt = 0;
      break;
  }
}

RoutineHandle Routines::Start(Routine routine, Component* owner) {
  if (!routine) return 0;
  Entry e;
  e.id = ++lastId_;
  e.owner = owner;
  e.routine = std::move(routine);
  entries_.push_back(std::move(e));
  // Taken before Resume, since the first step may start further routines and advance lastId_.
  RoutineHandle id = lastId_;
  Resume(entries_.size() - 1);  // the first step runs now, like a plain call
  return id;
}

RoutineHandle Routines::After(float seconds, std::function<void()> fn, Component* owner) {
  Entry e;
  e.id = ++lastId_;
  e.owner = owner;
  e.call = std::move(fn);
  e.resumeAt = now_.time + seconds;
  entries_.push_back(std::move(e));
  return lastId_;
}

void Routines::Resume(std::size_t index) {
  auto h = entries_[index].routine.GetHandle();
  RoutineHandle id = entries_[index].id;
  // While the count is above zero Sweep leaves the list alone, so a routine may stop itself from
  // inside its own step.
  ++ticking_;
  h.resume();
  --ticking_;
  // The vector may have grown while the routine ran; find the entry again by position.
  Entry& e = entries_[index];
  if (e.id != id) return;
  if (h.done()) {
    if (h.promise().error) {
      try {
        std::rethrow_exception(h.promise().error);
      } catch (const std::exception& ex) {
        Log::Error("a routine stopped with an error: {}", ex.what());
      } catch (...) {
        Log::Error("a routine stopped with an unknown error");
      }
    }
    e.dead = true;
  } else {
    Arm(e);
  }
}

void Routines::Stop(RoutineHandle handle) {
  if (handle == 0) return;
  for (auto& e : entries_) {
    if (e.id == handle) e.dead = true;
  }
  Sweep();
}

void Routines::StopOwnerRoutines(const Component* owner) {
  for (auto& e : entries_) {
    // Delayed calls hold an empty routine and so survive.
    if (e.owner == owner && e.routine) e.dead = true;
  }
  Sweep();
}

void Routines::StopOwner(const Component* owner) {
  for (auto& e : entries_) {
    if (e.owner == owner) e.dead = true;
  }
  Sweep();
}

bool Routines::IsRunning(RoutineHandle handle) const {
  for (const auto& e : entries_) {
    if (e.id == handle) return !e.dead;
  }
  return false;
}

std::size_t Routines::Count() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead; }));
}

void Routines::Tick(const GameTime& time) {
  now_ = time;
  ++ticking_;
  // Entries added during this tick wait for the next one (a started routine already ran its first step).
  std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Entry& e = entries_[i];
    if (e.dead) continue;
    if (!e.routine) {
      // The small slack keeps rounding in the sum from delaying the call by a frame.
      if (now_.time + 1e-9 >= e.resumeAt) {
        // Marked dead and moved out before the call: the callback may add entries and reallocate
        // the list, which would leave e dangling.
        e.dead = true;
        auto fn = std::move(e.call);
        try {
          fn();
        } catch (const std::exception& ex) {
          Log::Error("a delayed call failed: {}", ex.what());
        } catch (...) {
          Log::Error("a delayed call failed with an unknown error");
        }
      }
      continue;
    }
    const Wait& w = e.routine.GetHandle().promise().wait;
    bool ready = false;
    switch (w.kind) {
      case Wait::Kind::Frame:
        ready = true;
        break;
      case Wait::Kind::Seconds:
        ready = now_.time + 1e-9 >= e.resumeAt;
        break;
      case Wait::Kind::RealSeconds:
        ready = now_.unscaledTime + 1e-9 >= e.resumeAt;
        break;
      case Wait::Kind::Until:
        try {
          // A missing condition counts as met; one that throws a std::exception ends the routine.
          ready = !w.condition || w.condition();
        } catch (const std::exception& ex) {
          Log::Error("a routine's wait condition failed: {}", ex.what());
          e.dead = true;
        }
        break;
    }
    if (ready && !e.dead) {
      --ticking_;
      Resume(i);
      ++ticking_;
    }
  }
  --ticking_;
  Sweep();
}

void Routines::Sweep() {
  // Never destroy a coroutine frame while some routine is running: it may be the one stopping itself.
  if (ticking_ > 0) return;
  std::erase_if(entries_, [](const Entry& e) { return e.dead; });
}

void Routines::Clear() {
  for (auto& e : entries_)
    e.dead = true;
  Sweep();
}

}  // namespace engine
