/*
 * Destroys the entities of the network listener group, fetched at construction, when its pipeline
 * is torn down.
 */
#include "client/frame/DashboardTearDownSystem.h"

#include "client/frame/NetworkListenerGroup.h"

DashboardTearDownSystem::DashboardTearDownSystem(Contexts& contexts)
    : _contexts(contexts), _listeners(NetworkListenerGroup(contexts)) {}

void DashboardTearDownSystem::TearDown() {
  DestroyGroupEntities(_listeners);
}
