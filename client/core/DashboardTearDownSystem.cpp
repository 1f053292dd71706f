/*
 * Takes the network listener group once at construction and destroys its entities when the lobby
 * pipeline is torn down.
 */
#include "client/core/DashboardTearDownSystem.h"

#include "client/core/NetworkListenerGroup.h"

DashboardTearDownSystem::DashboardTearDownSystem(Contexts& contexts)
    : _contexts(contexts), _listeners(NetworkListenerGroup(contexts)) {}

void DashboardTearDownSystem::TearDown() {
  DestroyGroupEntities(_listeners);
}
