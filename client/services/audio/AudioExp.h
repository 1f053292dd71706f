#pragma once
#include "platform/engine/Component.h"

namespace engine {
class AudioSource;
}

// Replays its object's clip from a fixed offset; it does not consult the sound switches.
class AudioExp final : public engine::Component {
 public:
  float time = 0;  // start offset in seconds
  void Play();

 protected:
  void Awake() override;

 private:
  engine::AudioSource* source_ = nullptr;
};
