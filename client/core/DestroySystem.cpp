/*
 * Watches the Destroy component in four contexts through one collector each and destroys the
 * collected entities together in Execute. The base class is handed the collectors from GetTrigger
 * at construction.
 */
#include "client/core/DestroySystem.h"

#include "client/ecs/AdsContext.h"
#include "client/ecs/Contexts.h"
#include "client/ecs/LoginContext.h"
#include "client/ecs/NetworkContext.h"
#include "client/ecs/TeenPattiContext.h"

DestroySystem::DestroySystem(Contexts& contexts) : MultiReactiveSystem(GetTrigger(contexts)) {}

std::vector<std::unique_ptr<ecs::Collector>> DestroySystem::GetTrigger(Contexts& contexts) {
  std::vector<std::unique_ptr<ecs::Collector>> triggers;
  // The order of these pushes sets the order of destruction between contexts, the table's entities
  // going first.
  triggers.push_back(contexts.teenPatti.CreateCollector(TeenPattiMatcher::Destroy()));
  triggers.push_back(contexts.network.CreateCollector(NetworkMatcher::Destroy()));
  triggers.push_back(contexts.login.CreateCollector(LoginMatcher::Destroy()));
  triggers.push_back(contexts.ads.CreateCollector(AdsMatcher::Destroy()));
  return triggers;
}

void DestroySystem::Execute(std::vector<IDestroyEntity*>& entities) {
  for (IDestroyEntity* e : entities) {
    // Destroy is called through ecs::Entity, so the interface pointer is cast; an object that is
    // no ecs::Entity gives null and is skipped.
    auto* entity = dynamic_cast<ecs::Entity*>(e);
    // A listener may already have destroyed it outright during this pass.
    if (entity != nullptr && entity->isEnabled()) entity->Destroy();
  }
}
