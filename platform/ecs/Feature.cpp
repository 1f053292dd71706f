/*
 * Sorts each added system once, by the interfaces it implements, into one list per phase, so
 * running a phase is a plain walk in the order of adding. A nested pipeline implements the four
 * phase interfaces itself and runs from those same lists. The reactive operations are not among
 * them, so they recurse through a separate list of nested pipelines.
 */
#include "platform/ecs/Feature.h"

namespace ecs {

Feature& Feature::Add(std::unique_ptr<ISystem> system) {
  ISystem* s = system.get();
  if (auto* f = dynamic_cast<Feature*>(s)) features_.push_back(f);
  if (auto* i = dynamic_cast<IInitializeSystem*>(s)) initialize_.push_back(i);
  if (auto* r = dynamic_cast<IReactiveSystem*>(s)) reactive_.push_back(r);
  if (auto* e = dynamic_cast<IExecuteSystem*>(s)) execute_.push_back(e);
  if (auto* c = dynamic_cast<ICleanupSystem*>(s)) cleanup_.push_back(c);
  if (auto* t = dynamic_cast<ITearDownSystem*>(s)) tearDown_.push_back(t);
  // Moving the pointer leaves the object in place, so the raw pointers stored above stay valid.
  owned_.push_back(std::move(system));
  return *this;
}

void Feature::Initialize() {
  for (IInitializeSystem* s : initialize_)
    s->Initialize();
}

void Feature::Execute() {
  for (IExecuteSystem* s : execute_)
    s->Execute();
}

void Feature::Cleanup() {
  for (ICleanupSystem* s : cleanup_)
    s->Cleanup();
}

void Feature::TearDown() {
  for (ITearDownSystem* s : tearDown_)
    s->TearDown();
}

void Feature::ActivateReactiveSystems() {
  for (IReactiveSystem* s : reactive_)
    s->Activate();
  // Nested pipelines follow all direct reactive members, wherever they were added.
  for (Feature* f : features_)
    f->ActivateReactiveSystems();
}

void Feature::DeactivateReactiveSystems() {
  for (IReactiveSystem* s : reactive_)
    s->Deactivate();
  for (Feature* f : features_)
    f->DeactivateReactiveSystems();
}

void Feature::ClearReactiveSystems() {
  for (IReactiveSystem* s : reactive_)
    s->Clear();
  for (Feature* f : features_)
    f->ClearReactiveSystems();
}

}  // namespace ecs
