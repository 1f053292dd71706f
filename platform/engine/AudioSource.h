#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Component.h"

struct Mix_Chunk;

namespace engine {

class AudioClip;

// A sound player on its own mixer channel: it plays one clip at a time, and Play() replaces whatever it
// was playing. With `loop` it repeats (the music player); without, it plays once (the effect player).
// `time` is the start position in seconds, `pitch` re-samples the clip (1 = as recorded).
class AudioSource : public Component {
 public:
  ~AudioSource() override;
  void Play();
  void Stop();
  bool IsPlaying() const;

  std::unique_ptr<Component> Clone() const override;

  std::shared_ptr<AudioClip> clip;
  float volume = 1;
  float pitch = 1;
  float time = 0;
  bool loop = false;
  bool mute = false;

  // What the last Play() started, readable also without an audio device (tests, silent runs).
  const AudioClip* LastPlayed() const { return lastPlayed_; }
  int PlayCount() const { return playCount_; }

 protected:
  void OnDisable() override { Stop(); }
  void OnDestroy() override;

 private:
  void FreeChunk();
  int channel_ = -1;
  Mix_Chunk* chunk_ = nullptr;
  std::shared_ptr<AudioClip> playing_;  // keeps the samples alive while the mixer reads them
  std::vector<std::int16_t> pitched_;
  const AudioClip* lastPlayed_ = nullptr;
  int playCount_ = 0;
};

}  // namespace engine
