#pragma once

#include <functional>
#include <memory>

#include "platform/engine/Routine.h"
#include "platform/engine/fwd.h"

namespace engine {

class Widget;

// Base of every screen component. Hooks have empty defaults; the engine calls them in this order:
//   Awake      once, when the component is attached to an object that is active in the tree (or, for an
//              inactive object, when it first becomes active); then OnEnable.
//   OnEnable   each time the component becomes active and enabled; OnDisable when it stops being so.
//   Start      once, at the beginning of the first update step after Awake, before the first Update.
//              Components attached during an update step start in the next frame.
//   Update     every frame in the update step, in the order the components were created.
//   FixedUpdate at the start of the update step, once per 0.02 s of game time that has passed (so zero,
//              one or several times in a frame).
//   LateUpdate every frame after all Updates.
//   OnBackKey  in the update step of a frame in which the back key (Escape) was pressed.
//   OnDestroy  at the end of the frame in which its object was destroyed or its scene unloaded
//              (after OnDisable); routines, delayed calls and tweens owned by it stop first.
//   OnApplicationQuit  once when the application quits, before the objects are destroyed.
//   OnApplicationPause(true/false)  when the window is minimised / restored.
//   OnApplicationFocus(false/true)  when the window loses / gains focus.
// An exception thrown from a hook is caught at that call, logged with the object's path, and the frame
// goes on with the next component.
class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  Object& GetObject() const { return *object_; }
  Engine& GetEngine() const;
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;
  bool Started() const { return started_; }

  // Stepwise routines owned by this component: stopped when it is destroyed or its object deactivated.
  // StopAllRoutines stops them all but leaves delayed calls alone.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();
  // Runs `fn` after `seconds` of game time, unless this component is destroyed first (deactivation
  // does not cancel it).
  RoutineHandle Invoke(float seconds, std::function<void()> fn);

  virtual Widget* AsWidget() { return nullptr; }

  // A fresh component with this one's settings, for Engine::Instantiate. Run-time state (listeners,
  // routines, what is playing) is not copied. nullptr: this kind cannot be copied (the default).
  virtual std::unique_ptr<Component> Clone() const { return nullptr; }
  // After a copy: points object references that lay inside the copied tree at their copies.
  virtual void RemapReferences(const std::function<Object*(Object*)>& /*map*/) {}

 protected:
  void CopyBaseFrom(const Component& other) { enabled_ = other.enabled_; }
  virtual void Awake() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnBackKey() {}
  virtual void OnApplicationQuit() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}

 private:
  friend class Engine;
  friend class Object;
  Object* object_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;  // OnEnable ran and OnDisable has not
  bool destroyed_ = false;
};

}  // namespace engine
