#include "client/frame/DashboardController.h"

void DashboardController::Start() {
  Contexts& contexts = Contexts::sharedInstance();
  // NetworkEntityService: the contexts its command entities are made in.
  // AudioService: the lobby's sounds and players.
  StartSystems(contexts);
}
