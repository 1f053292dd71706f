#pragma once
#include <cstdint>
#include <vector>

#include "client/services/audio/PcmClip.h"
#include "client/services/audio/SoundType.h"

// Makes the game's sounds in code: one clip of its own for every SoundType, 16-bit mono at 44.1 kHz.
// The output depends only on the sound type (all noise comes from a generator seeded per type), so every
// run of a build gives the same bytes. Effects start and end at silence; the two tunes are written
// on a circular buffer, so the notes that ring past the end of the loop come back in at its start and the
// loop has no seam.
class SoundSynthesiser {
 public:
  static constexpr int kSampleRate = 44100;

  static PcmClip Render(SoundType type);
  // Render(type) as the bytes of a WAV file.
  static std::vector<std::uint8_t> RenderWav(SoundType type);
  // Every sound, in value order.
  static std::vector<PcmClip> RenderAll();
};
