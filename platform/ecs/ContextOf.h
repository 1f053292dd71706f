#pragma once
#include <string>

#include "platform/ecs/Context.h"
#include "platform/ecs/EcsError.h"

namespace ecs {

// A context whose entities are of one generated entity type.
template <class TEntity>
class ContextOf : public Context {
 public:
  using Context::Context;

  TEntity* CreateEntity() { return static_cast<TEntity*>(Context::CreateEntity()); }

 protected:
  // The one entity of a unique component's group, or none; more than one is an error.
  TEntity* UniqueEntity(const Matcher& matcher) {
    return GetGroup(matcher).template GetSingleEntity<TEntity>();
  }

  TEntity& RequireUnique(const Matcher& matcher, const char* name) {
    TEntity* e = UniqueEntity(matcher);
    if (e == nullptr) {
      throw EcsError(std::string("Cannot get ") + name + "!\n" + this->name() + " has no entity with " +
                         name + "Component!",
                     std::string("You should check context.has") + name + " before reading it.");
    }
    return *e;
  }

  [[noreturn]] void FailUniqueSet(const char* name, const char* camelName) const {
    throw EcsError(std::string("Could not set ") + name + "!\n" + this->name() +
                       " already has an entity with " + name + "Component!",
                   std::string("You should check if the context already has a ") + camelName +
                       "Entity before setting it or use context.Replace" + name + "().");
  }
};

}  // namespace ecs
