/*
 * Passes a component's enabling, routines and delayed calls on to its engine, which it reaches
 * through object_, so these calls need a component that is already attached to an object.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"

namespace engine {

Engine& Component::GetEngine() const {
  return object_->GetEngine();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Engine& e = GetEngine();
  // On an inactive object the new flag is just stored; Engine::Activate reads it when the object
  // becomes active.
  if (!object_->ActiveInHierarchy()) return;
  if (enabled) {
    e.Awaken(*this);
    e.SetLive(*this, true);
  } else {
    e.SetLive(*this, false);
  }
}

bool Component::IsActiveAndEnabled() const {
  return live_;
}

RoutineHandle Component::StartRoutine(Routine routine) {
  return GetEngine().GetRoutines().Start(std::move(routine), this);
}

void Component::StopRoutine(RoutineHandle handle) {
  GetEngine().GetRoutines().Stop(handle);
}

void Component::StopAllRoutines() {
  GetEngine().GetRoutines().StopOwnerRoutines(this);
}

RoutineHandle Component::Invoke(float seconds, std::function<void()> fn) {
  return GetEngine().GetRoutines().After(seconds, std::move(fn), this);
}

}  // namespace engine
