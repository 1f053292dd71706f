/*
 * Fills the contexts with the login scene's settings, then starts its services, music and
 * pipeline.
 */
#include "client/frame/LoginController.h"

#include "client/ecs/AdsContext.h"
#include "client/ecs/NetworkContext.h"
#include "client/net/LoginConnectionService.h"

// StartSystems comes last because it initialises the pipeline at once, with the settings already
// in place.
void LoginController::Start() {
  Contexts& contexts = Contexts::sharedInstance();
  contexts.network.ReplaceConnectionConfigs(configs);
  contexts.ads.ReplaceConfig(adsConfigs);
  LoginConnectionService::singleton().Initialize(contexts);
  StartAudio(sounds, musicAudioSource, soundEffectAudioSource);
  StartSystems(contexts);
}
