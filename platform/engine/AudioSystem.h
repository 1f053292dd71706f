#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// The audio device (SDL2_mixer). Sound is optional: without a device every player stays silent and
// says so once in the log; nothing else changes.
class AudioSystem {
 public:
  explicit AudioSystem(bool tryOpen);
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  bool Available() const { return open_; }
  int Frequency() const { return frequency_; }
  int Channels() const { return channels_; }
  // A mixer channel for one player, or -1 when none is free or there is no device.
  int TakeChannel();
  void ReleaseChannel(int channel);
  float masterVolume = 1;

 private:
  bool open_ = false;
  int frequency_ = 44100;
  int channels_ = 2;
  std::vector<bool> used_;
};

}  // namespace engine
