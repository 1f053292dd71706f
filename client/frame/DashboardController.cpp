#include "client/frame/DashboardController.h"

#include "client/net/NetworkEntityService.h"

void DashboardController::Start() {
  Contexts& contexts = Contexts::sharedInstance();
  NetworkEntityService::singleton().SetContexts(contexts);
  // AudioService: the lobby's sounds and players.
  StartSystems(contexts);
}
