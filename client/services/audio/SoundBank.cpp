/*
 * Renders a type's samples on the first request, converts them to mono floats and caches the
 * resulting clip for later calls.
 */
#include "client/services/audio/SoundBank.h"

#include <array>
#include <mutex>
#include <vector>

#include "client/services/audio/SoundSynthesiser.h"
#include "platform/engine/AudioClip.h"

std::shared_ptr<engine::AudioClip> SoundBank::Clip(SoundType type) {
  static std::mutex lock;
  static std::array<std::shared_ptr<engine::AudioClip>, kSoundTypeCount> clips;
  const auto index = static_cast<std::size_t>(type);
  if (index >= clips.size()) return nullptr;
  // Held through rendering, so simultaneous first requests cannot synthesise a clip twice; other
  // callers wait meanwhile.
  std::lock_guard<std::mutex> hold(lock);
  if (!clips[index]) {
    const PcmClip pcm = SoundSynthesiser::Render(type);
    std::vector<float> mono(pcm.Frames());
    for (std::size_t i = 0; i < mono.size(); ++i) {
      // Takes the first channel of each frame; -32768 becomes -1 and 16384 becomes 0.5.
      mono[i] = static_cast<float>(pcm.samples[i * static_cast<std::size_t>(pcm.channels)]) / 32768.0f;
    }
    clips[index] = engine::AudioClip::FromSamples(SoundTypeName(type), mono, pcm.sampleRate);
  }
  return clips[index];
}
