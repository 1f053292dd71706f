/*
 * Plays a clip on a mixer channel that is taken at the first Play() and kept until OnDestroy().
 * Play() resamples the clip into a private buffer when rate, pitch or channel count require it,
 * then wraps the samples in a chunk that points at them without copying. Those samples must
 * therefore outlive the chunk, which is why the old chunk is freed before either buffer is
 * replaced.
 */
#include "platform/engine/AudioSource.h"

#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioSystem.h"
#include "platform/engine/Engine.h"

namespace engine {

AudioSource::~AudioSource() {
  FreeChunk();
}

void AudioSource::OnDestroy() {
  Stop();
  if (channel_ >= 0) GetEngine().Audio().ReleaseChannel(channel_);
  // Forgetting the channel keeps the destructor's FreeChunk() from halting it after another source
  // has taken it.
  channel_ = -1;
}

void AudioSource::FreeChunk() {
  if (!chunk_) return;
  if (channel_ >= 0) Mix_HaltChannel(channel_);
  Mix_FreeChunk(chunk_);  // made with Mix_QuickLoad_RAW: frees the header, not our samples
  chunk_ = nullptr;
}

void AudioSource::Play() {
  if (!clip) return;
  // Recorded before the device check, so silent runs still count plays.
  lastPlayed_ = clip.get();
  ++playCount_;
  AudioSystem& audio = GetEngine().Audio();
  if (!audio.Available()) return;
  if (channel_ < 0) channel_ = audio.TakeChannel();
  if (channel_ < 0) return;
  // The old chunk may point into `playing_` or `pitched_`, so it has to go before both change.
  FreeChunk();
  playing_ = clip;
  // Converted when the clip's rate or channels differ from the device's, or when re-pitched: faster
  // playback is higher and shorter.
  const std::vector<std::int16_t>& in = clip->Samples();
  int inCh = std::max(1, clip->Channels());
  int outCh = std::max(1, audio.Channels());
  int outRate = std::max(1, audio.Frequency());
  std::size_t frames = in.size() / static_cast<std::size_t>(inCh);
  if (frames == 0) return;
  double p = pitch > 0.05f ? pitch : 1.0;
  // A 22050 Hz clip on a 44100 Hz device gives 0.5 at pitch 1, doubling the frames, and 1 at pitch
  // 2, which needs no resampling.
  double step = p * clip->Rate() / outRate;  // clip frames per device frame
  const std::vector<std::int16_t>* data = &in;
  if (std::abs(step - 1) > 1e-3 || inCh != outCh) {
    auto outFrames = static_cast<std::size_t>(static_cast<double>(frames) / step);
    pitched_.resize(outFrames * static_cast<std::size_t>(outCh));
    for (std::size_t f = 0; f < outFrames; ++f) {
      std::size_t src = std::min(frames - 1, static_cast<std::size_t>(static_cast<double>(f) * step));
      // Surplus device channels repeat the clip's last one, so mono reaches both sides of a stereo
      // device.
      for (int c = 0; c < outCh; ++c)
        pitched_[f * outCh + c] = in[src * inCh + std::min(c, inCh - 1)];
    }
    data = &pitched_;
  }
  // `time` is a position in the clip; at pitch p it is reached after time / p seconds of playback.
  std::size_t start =
      static_cast<std::size_t>(std::max(0.0, time / p) * outRate) * static_cast<std::size_t>(outCh);
  // A start at or past the end plays nothing; the previous sound has already been halted.
  if (start >= data->size()) return;
  auto bytes = static_cast<Uint32>((data->size() - start) * sizeof(std::int16_t));
  chunk_ =
      Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(data->data() + start)), bytes);
  if (!chunk_) return;
  float v = mute ? 0 : std::clamp(volume * audio.masterVolume, 0.0f, 1.0f);
  Mix_Volume(channel_, static_cast<int>(v * MIX_MAX_VOLUME));
  Mix_PlayChannel(channel_, chunk_, loop ? -1 : 0);
}

void AudioSource::Stop() {
  if (channel_ >= 0 && GetEngine().Audio().Available()) Mix_HaltChannel(channel_);
}

bool AudioSource::IsPlaying() const {
  return channel_ >= 0 && chunk_ && Mix_Playing(channel_) != 0;
}

// Playback state is not copied: the clone takes its own channel at its first Play().
std::unique_ptr<Component> AudioSource::Clone() const {
  auto c = std::make_unique<AudioSource>();
  c->CopyBaseFrom(*this);
  c->clip = clip;
  c->volume = volume;
  c->pitch = pitch;
  c->time = time;
  c->loop = loop;
  c->mute = mute;
  return c;
}

}  // namespace engine
