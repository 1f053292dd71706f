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
  lastPlayed_ = clip.get();
  ++playCount_;
  AudioSystem& audio = GetEngine().Audio();
  if (!audio.Available()) return;
  if (channel_ < 0) channel_ = audio.TakeChannel();
  if (channel_ < 0) return;
  FreeChunk();
  playing_ = clip;
  const std::vector<std::int16_t>* data = &clip->Samples();
  int ch = std::max(1, clip->Channels());
  if (std::abs(pitch - 1) > 0.001f && pitch > 0.05f) {
    // Re-pitch by re-sampling; faster playback is higher and shorter.
    std::size_t frames = clip->Samples().size() / static_cast<std::size_t>(ch);
    auto outFrames = static_cast<std::size_t>(static_cast<double>(frames) / pitch);
    pitched_.resize(outFrames * static_cast<std::size_t>(ch));
    for (std::size_t f = 0; f < outFrames; ++f) {
      auto src = std::min(frames - 1, static_cast<std::size_t>(static_cast<double>(f) * pitch));
      for (int c = 0; c < ch; ++c)
        pitched_[f * ch + c] = clip->Samples()[src * ch + c];
    }
    data = &pitched_;
  }
  std::size_t start = static_cast<std::size_t>(std::max(0.0f, time / std::max(0.05f, pitch)) * clip->Rate()) *
                      static_cast<std::size_t>(ch);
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
