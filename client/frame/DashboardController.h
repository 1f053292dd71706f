/*
 * Declares the lobby scene's controller, which carries the scene's audio references and plugs
 * DashboardSystems into the shared scene controller.
 */
#pragma once
#include "client/frame/Pipelines.h"
#include "client/frame/SceneController.h"

namespace engine {
class AudioSource;
}
struct Sounds;

// The lobby scene's controller.
class DashboardController final : public SceneController<DashboardSystems> {
 public:
  // This and the next two are null until set from outside; Start passes them to StartAudio as they
  // are, so they must be assigned before it runs.
  engine::AudioSource* musicAudioSource = nullptr;
  engine::AudioSource* soundEffectAudioSource = nullptr;
  Sounds* sounds = nullptr;

 protected:
  void Start() override;
};
