#pragma once
#include <vector>

#include "client/services/audio/Sound.h"

// The sound list of a scene.
struct Sounds {
  std::vector<Sound> list;

  // The game's list: one entry per SoundType, in value order; the two tunes are music.
  static Sounds Default();
  // The first entry of `type`, or nullptr: an earlier entry shadows a later one of the same type.
  const Sound* Find(SoundType type) const;
};
