#pragma once
#include "client/ecs/ComponentTypes.h"
#include "client/frame/Pipelines.h"
#include "client/frame/SceneController.h"

namespace engine {
class AudioSource;
}

// The login scene's controller: puts the connection and advert settings into the contexts.
class LoginController final : public SceneController<LoginSystems> {
 public:
  ConnectionConfigsPtr configs;
  AdsConfigPtr adsConfigs;
  engine::AudioSource* musicAudioSource = nullptr;
  engine::AudioSource* soundEffectAudioSource = nullptr;
  Sounds* sounds = nullptr;

 protected:
  void Start() override;
};
