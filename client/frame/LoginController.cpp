#include "client/frame/LoginController.h"

#include "client/ecs/AdsContext.h"
#include "client/ecs/NetworkContext.h"

void LoginController::Start() {
  Contexts& contexts = Contexts::sharedInstance();
  contexts.network.ReplaceConnectionConfigs(configs);
  contexts.ads.ReplaceConfig(adsConfigs);
  // LoginConnectionService: the connection's start for this scene.
  // AudioService: the login scene's sounds and players.
  StartSystems(contexts);
}
