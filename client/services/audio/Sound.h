#pragma once
#include "client/services/audio/SoundType.h"

// One entry of the sound list: how a sound is played. Its clip is found by `soundType` among the
// synthesised clips (SoundSynthesiser), so the list itself holds no audio.
struct Sound {
  SoundType soundType = SoundType::ButtonClick;
  float volume = 1;
  float pitch = 1;
  bool isMusic = false;

  bool operator==(const Sound&) const = default;
};
