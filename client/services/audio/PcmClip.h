#pragma once
#include <cstdint>
#include <vector>

#include "client/services/audio/SoundType.h"

// A synthesised sound: 16-bit signed samples, interleaved when there is more than one channel.
struct PcmClip {
  SoundType soundType = SoundType::ButtonClick;
  int sampleRate = 44100;
  int channels = 1;
  // A tune written to be played in a loop: its last sample leads into its first without a step.
  bool loops = false;
  std::vector<std::int16_t> samples;

  std::size_t Frames() const {
    return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
  }
  double Seconds() const { return sampleRate > 0 ? static_cast<double>(Frames()) / sampleRate : 0; }
};
