#pragma once
#include <memory>

#include "client/services/audio/SoundType.h"

namespace engine {
class AudioClip;
}

// The synthesised clip of every SoundType, made on first use and kept for the run.
class SoundBank {
 public:
  static std::shared_ptr<engine::AudioClip> Clip(SoundType type);
};
