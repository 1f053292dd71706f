/*
 * Starts the lobby scene by binding the network service, the audio and the systems to it.
 */
#include "client/frame/DashboardController.h"

#include "client/net/NetworkEntityService.h"

void DashboardController::Start() {
  Contexts& contexts = Contexts::sharedInstance();
  // Done before the systems start, so the service already works on the same contexts they receive.
  NetworkEntityService::singleton().SetContexts(contexts);
  StartAudio(sounds, musicAudioSource, soundEffectAudioSource);
  StartSystems(contexts);
}
