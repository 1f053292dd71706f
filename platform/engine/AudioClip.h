#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

// A sound held in memory as 16-bit interleaved samples at the mixer's rate and channel count, so players
// can start it at any position and re-pitch it without decoding again.
class AudioClip {
 public:
  // Mono float samples in [-1, 1] at `rate`; this is how generated sounds arrive.
  static std::shared_ptr<AudioClip> FromSamples(std::string name, std::span<const float> mono, int rate,
                                                int targetRate = 44100, int targetChannels = 2);
  // A WAV file's bytes; nullptr with `error` when they are not a WAV sound.
  static std::shared_ptr<AudioClip> FromWav(std::string name, std::span<const std::uint8_t> bytes,
                                            std::string* error, int targetRate = 44100,
                                            int targetChannels = 2);

  const std::string& Name() const { return name_; }
  const std::vector<std::int16_t>& Samples() const { return samples_; }
  int Rate() const { return rate_; }
  int Channels() const { return channels_; }
  float Length() const;  // seconds

 private:
  std::string name_;
  std::vector<std::int16_t> samples_;
  int rate_ = 44100;
  int channels_ = 2;
};

}  // namespace engine
