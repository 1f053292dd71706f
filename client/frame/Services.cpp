/*
 * Starts the table scene's audio and gives NetworkEntityService the contexts, through one shared
 * instance made at first use.
 */
#include "client/frame/Services.h"

#include "client/frame/GameController.h"
#include "client/net/NetworkEntityService.h"

Services& Services::singleton() {
  static Services services;
  return services;
}

void Services::Initialize(Contexts& contexts, GameController& gameController) {
  const Refs& refs = gameController.refs;
  // StartAudio is protected in SceneController; GameController makes it public for this call.
  gameController.StartAudio(refs.sounds, refs.musicAudioSource, refs.soundEffectAudioSource);
  NetworkEntityService::singleton().SetContexts(contexts);
}
