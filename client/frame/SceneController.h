#pragma once
#include <memory>

#include "client/core/QuitConnection.h"
#include "client/ecs/Contexts.h"
#include "client/services/audio/AudioService.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Component.h"

// What the three scene controllers share: each frame runs the scene's pipeline (execute, then
// cleanup); when the scene unloads the reactive systems are deactivated and cleared before the
// pipeline is torn down, so that the entities the tear-down destroys feed no collector; when the
// application quits the server client is disconnected. The derived controller's Start makes the
// pipeline.
template <class TSystems>
class SceneController : public engine::Component {
 public:
  TSystems* systems() const { return _systems.get(); }

 protected:
  void Update() override {
    if (!_systems) return;
    _systems->Execute();
    _systems->Cleanup();
  }
  void OnDestroy() override {
    AudioService::Singleton().Release(music_, effects_);
    if (!_systems) return;
    _systems->DeactivateReactiveSystems();
    _systems->ClearReactiveSystems();
    _systems->TearDown();
    _systems.reset();
  }
  void OnApplicationQuit() override { QuitConnection(Contexts::sharedInstance()); }

  // Hands the scene's sounds and players to the audio service and starts the scene's music, whose clip
  // the scene builder chose.
  void StartAudio(const Sounds* sounds, engine::AudioSource* music, engine::AudioSource* effects) {
    music_ = music;
    effects_ = effects;
    AudioService::Singleton().Initialize(sounds, music, effects);
    if (music != nullptr && music->clip && !music->IsPlaying()) {
      music->loop = true;
      music->Play();
    }
  }

  // Makes the pipeline with the shared contexts and initialises it.
  void StartSystems(Contexts& contexts) {
    _systems = std::make_unique<TSystems>(contexts);
    _systems->Initialize();
  }

  std::unique_ptr<TSystems> _systems;

 private:
  engine::AudioSource* music_ = nullptr;
  engine::AudioSource* effects_ = nullptr;
};
