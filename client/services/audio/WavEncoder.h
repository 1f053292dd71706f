#pragma once
#include <cstdint>
#include <vector>

struct PcmClip;

// Writes a clip as the bytes of a RIFF/WAVE file (PCM, 16 bits), which SDL_mixer and the engine's clip
// loader read from memory.
class WavEncoder {
 public:
  static std::vector<std::uint8_t> Encode(const PcmClip& clip);
  static constexpr std::size_t kHeaderBytes = 44;
};
